/*
 * Keeps an institution's pay password as a random salt and a PBKDF2 digest, both in hex, and
 * judges tries against them. The password belongs to the institution, while the run of wrong tries
 * and the lock-out are a setting of the trying account, so locking one account leaves its
 * colleagues free. checkPayPassword looks for a password first, then for a lock-out, and computes
 * the digest last. Setting a password does not test its form, so callers go through
 * isPayPasswordForm beforehand.
 */
#include "server/core/PayPassword.h"

#include "server/core/ServerClock.h"
#include "sys/Crypto.h"

#include <QRegularExpression>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <mutex>

namespace platformserver {

namespace {

// Wrong tries in a row and the end of a lock-out, per account.
const QString kPayPasswordTriesSetting = QStringLiteral("payPasswordTries");
// The count is not stored beside the salt and digest, so changing it makes the passwords already
// set stop matching.
constexpr int kPayPasswordIterations = 100000;

ServerClock &payPasswordClock()
{
    static ServerClock clock;
    return clock;
}

QByteArray payPasswordHash(const QString &password, const QByteArray &salt)
{
    const QByteArray utf8 = password.toUtf8();
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
        kPayPasswordIterations, EVP_sha256(), sizeof out, out);
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex();
}

bool payPasswordMatches(const sys::DictionaryPtr &stored, const QString &password)
{
    const QByteArray expected = stored->value("hash").toString().toLatin1();
    const QByteArray given = payPasswordHash(
        password, QByteArray::fromHex(stored->value("salt").toString().toLatin1()));
    // CRYPTO_memcmp reads the same length from both sides, so the sizes have to be equal before it
    // runs; it takes the same time wherever the digests differ.
    return !password.isEmpty() && expected.size() == given.size()
        && CRYPTO_memcmp(expected.constData(), given.constData(), size_t(given.size())) == 0;
}

}  // namespace

bool isPayPasswordForm(const QString &password)
{
    // \z, unlike $, does not let a trailing line break through, and [0-9] keeps to ASCII digits.
    static const QRegularExpression sixDigits(QStringLiteral("\\A[0-9]{6}\\z"));
    return sixDigits.match(password).hasMatch();
}

bool setInstitutionPayPassword(Store &store, qint64 institution, const QString &password)
{
    // A fresh salt for each setting gives the same six digits a different digest every time. The
    // accounts' wrong tries are not touched here.
    const QByteArray salt = sys::Crypto::randomBytes(16);
    return store.setInstitutionSetting(institution, kPayPasswordSetting,
        sys::Dictionary::create({
            {"salt", QString::fromLatin1(salt.toHex())},
            {"hash", QString::fromLatin1(payPasswordHash(password, salt))},
        }));
}

bool institutionHasPayPassword(Store &store, qint64 institution)
{
    return store.institutionSetting(institution, kPayPasswordSetting).isDictionary();
}

QString PayPasswordCheck::message() const
{
    switch (outcome) {
    case Outcome::Right:
        return QString();
    case Outcome::Wrong:
        return QStringLiteral("支付密码错误，还可输入%1次").arg(triesLeft);
    case Outcome::Locked:
        // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and max keeps the text
        // from saying 0.
        return QStringLiteral("支付密码错误次数过多，请%1分钟后再试")
            .arg(std::max<qint64>(1, (secondsLeft + 59) / 60));
    case Outcome::Unset:
        break;
    }
    return QStringLiteral("请先设置支付密码");
}

PayPasswordCheck checkPayPassword(Store &store, const Account &account, const QString &password)
{
    // One check at a time: tries sent together cannot all be judged before the first is
    // counted, so a lock-out stops the sixth whatever the timing.
    static std::mutex checking;
    std::lock_guard lock(checking);
    PayPasswordCheck check;
    const sys::DictionaryPtr stored
        = store.institutionSetting(account.institution, kPayPasswordSetting).dictionary();
    if (!stored)
        return check;
    const qint64 now = payPasswordClock().now();
    const sys::DictionaryPtr tries
        = store.setting(account.id, kPayPasswordTriesSetting).dictionary();
    const qint64 lockedUntil = tries ? tries->value("locked_until").toInt() : 0;
    // Judged before the password, so tries during a lock-out are neither counted nor able to
    // prolong it.
    if (lockedUntil > now) {
        check.outcome = PayPasswordCheck::Outcome::Locked;
        check.secondsLeft = lockedUntil - now;
        return check;
    }
    if (payPasswordMatches(stored, password)) {
        if (tries)
            store.setSetting(account.id, kPayPasswordTriesSetting, sys::Value());
        check.outcome = PayPasswordCheck::Outcome::Right;
        return check;
    }
    // A lock-out that has run out starts the count again.
    const qint64 wrong = (tries && lockedUntil == 0 ? tries->value("wrong").toInt() : 0) + 1;
    // With five attempts, the fourth wrong try stores 4 and answers one left; the fifth stores the
    // end of the lock-out instead and already answers Locked.
    if (wrong >= kPayPasswordAttempts) {
        store.setSetting(account.id, kPayPasswordTriesSetting,
            sys::Dictionary::create(
                {{"wrong", 0}, {"locked_until", now + kPayPasswordLockSeconds}}));
        check.outcome = PayPasswordCheck::Outcome::Locked;
        check.secondsLeft = kPayPasswordLockSeconds;
        return check;
    }
    // Written without "locked_until", so a lock-out that has run out disappears here and the next
    // try counts on from "wrong".
    store.setSetting(
        account.id, kPayPasswordTriesSetting, sys::Dictionary::create({{"wrong", wrong}}));
    check.outcome = PayPasswordCheck::Outcome::Wrong;
    check.triesLeft = int(kPayPasswordAttempts - wrong);
    return check;
}

void setPayPasswordClockForTesting(std::function<qint64()> clock)
{
    payPasswordClock().setForTesting(std::move(clock));
}

}  // namespace platformserver
