/*
 * Checks picture captchas and limits how often codes are sent, with both kinds of state in maps
 * under one mutex. A captcha is stored as a digest by rememberCaptcha and removed by the first
 * takeCaptcha for that device. Sends are kept as per-key queues of times in seconds, which
 * allowSend prunes before it counts.
 */
#include "server/core/CodeGuard.h"

#include "sys/Crypto.h"

#include <algorithm>

namespace platformserver {

namespace {

constexpr qint64 kHour = 3600;

}  // namespace

void CodeGuard::rememberCaptcha(const QString &device, const QString &text)
{
    std::lock_guard lock(_mutex);
    const qint64 at = _clock.now();
    // A device already in the map needs no room, since its entry is overwritten. Expired entries
    // go first, and the lowest order is dropped only if that freed nothing.
    if (_captchas.size() >= kMaxCaptchas && !_captchas.count(device)) {
        std::erase_if(_captchas, [at](const auto &entry) { return entry.second.expires < at; });
        if (_captchas.size() >= kMaxCaptchas) {
            const auto oldest = std::min_element(_captchas.begin(), _captchas.end(),
                [](const auto &a, const auto &b) { return a.second.order < b.second.order; });
            _captchas.erase(oldest);
        }
    }
    _captchas[device] = {sys::Crypto::sha256Hex(text), at + kCaptchaSeconds, ++_captchaOrder};
}

bool CodeGuard::takeCaptcha(const QString &device, const QString &text)
{
    std::lock_guard lock(_mutex);
    const auto found = _captchas.find(device);
    if (found == _captchas.end())
        return false;
    const Captcha captcha = found->second;
    _captchas.erase(found);
    // The last second still counts: shown at 1000, a captcha passes at 1300 and fails at 1301.
    return !text.isEmpty() && captcha.expires >= _clock.now()
        && captcha.digest == sys::Crypto::sha256Hex(text.trimmed());
}

bool CodeGuard::prune(std::deque<qint64> &sends, qint64 now)
{
    // Times are appended in order, so checking the front is enough; a send at 1000 drops out at
    // 4600.
    while (!sends.empty() && sends.front() <= now - kHour)
        sends.pop_front();
    return !sends.empty();
}

bool CodeGuard::allowSend(const QString &mobile, const QString &channel, const QString &address)
{
    std::lock_guard lock(_mutex);
    const qint64 at = _clock.now();
    // Old entries go first, so the maps hold at most an hour of clients.
    for (auto *sends : {&_byMobile, &_byAddress}) {
        for (auto it = sends->begin(); it != sends->end();)
            it = prune(it->second, at) ? std::next(it) : sends->erase(it);
    }
    std::deque<qint64> &toMobile = _byMobile[mobile + u'|' + channel];
    std::deque<qint64> &fromAddress = _byAddress[address];
    // After a send at 1000, 1059 is refused and 1060 passes. Refusals are not recorded, so they
    // don't prolong the wait.
    if (!toMobile.empty() && toMobile.back() > at - kResendSeconds)
        return false;
    if (int(toMobile.size()) >= kPerMobilePerHour || int(fromAddress.size()) >= kPerAddressPerHour)
        return false;
    toMobile.push_back(at);
    fromAddress.push_back(at);
    return true;
}

}  // namespace platformserver
