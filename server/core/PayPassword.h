// The institution's one pay password: its owner sets it through the payment module (a code to
// the owner's phone first), and it is asked by the payment host before the wallet pays and by
// the finance check ("app/finance/validatePayPwd.do") before the wallet opens or a refund goes
// out. It is kept as a salted PBKDF2 digest in the institution's settings. Wrong tries count per
// account, for both uses together: after kPayPasswordAttempts wrong ones in a row the account
// is locked out for kPayPasswordLockSeconds, the right password included.
#pragma once

#include "server/core/Store.h"

#include <QString>

#include <functional>

namespace platformserver {

inline const QString kPayPasswordSetting = QStringLiteral("payPassword");
inline constexpr int kPayPasswordAttempts = 5;
inline constexpr qint64 kPayPasswordLockSeconds = 30 * 60;

// Six digits.
bool isPayPasswordForm(const QString &password);
bool setInstitutionPayPassword(Store &store, qint64 institution, const QString &password);
bool institutionHasPayPassword(Store &store, qint64 institution);

struct PayPasswordCheck {
    enum class Outcome { Right, Wrong, Locked, Unset };
    Outcome outcome = Outcome::Unset;
    int triesLeft = 0;  // after a wrong one
    qint64 secondsLeft = 0;  // of a lock-out

    bool isRight() const { return outcome == Outcome::Right; }
    // "支付密码错误，还可输入N次", "支付密码错误次数过多，请N分钟后再试" or "请先设置支付密码".
    QString message() const;
};

// Checks the account's try against its institution's password and counts it; checks of one
// server run one at a time, so tries sent at once are counted one after the other.
PayPasswordCheck checkPayPassword(Store &store, const Account &account, const QString &password);

// The lock-out's clock, in seconds since 1970; tests move it.
void setPayPasswordClockForTesting(std::function<qint64()> clock);

}  // namespace platformserver
