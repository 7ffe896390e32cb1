// What stands between a client and a verification code: the picture captcha its device was
// shown, and how often codes may go to one mobile number and from one address. Kept in memory
// (a restart forgets it), bounded in size, safe from the server's worker threads.
#pragma once

#include "server/core/ServerClock.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace platformserver {

class CodeGuard {
public:
    // The app counts down this long before it offers to send again.
    static constexpr qint64 kResendSeconds = 60;
    static constexpr int kPerMobilePerHour = 10;
    static constexpr int kPerAddressPerHour = 30;
    static constexpr qint64 kCaptchaSeconds = 300;
    // Devices whose captcha is remembered at once; the oldest is forgotten first.
    static constexpr size_t kMaxCaptchas = 10000;

    // The captcha text shown to a device, replacing the one before.
    void rememberCaptcha(const QString &device, const QString &text);
    // True for the text the device was shown last; any answer uses the captcha up, so each
    // picture gets one guess.
    bool takeCaptcha(const QString &device, const QString &text);
    // Whether a code may go to `mobile` by `channel` (SMS or call) for a client at `address`
    // now; a send it allows is counted.
    bool allowSend(const QString &mobile, const QString &channel, const QString &address);

    // The clock, in seconds; tests move it.
    void setClockForTesting(std::function<qint64()> clock)
    {
        _clock.setForTesting(std::move(clock));
    }

private:
    struct Captcha {
        QString digest;
        qint64 expires = 0;
        quint64 order = 0;
    };
    // Drops the sends older than an hour; false when nothing is left.
    static bool prune(std::deque<qint64> &sends, qint64 now);

    std::mutex _mutex;
    ServerClock _clock;
    std::map<QString, Captcha> _captchas;
    quint64 _captchaOrder = 0;
    std::map<QString, std::deque<qint64>> _byMobile;  // "mobile|channel"
    std::map<QString, std::deque<qint64>> _byAddress;
};

}  // namespace platformserver
