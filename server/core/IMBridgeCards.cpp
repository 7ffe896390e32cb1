// The platform's card answers to sent messages: a text that is exactly one of the institution's
// coupon links ("<base>/c/<id>", what the coupon pages hand the app to send) goes out as the
// coupon's card, the way the seeded coupon message shows, and is kept as that card.
#include "server/core/IMBridge.h"
#include "server/core/Store.h"

#include "sys/Json.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

const QString kIMBridgeCoupons = QStringLiteral("coupons");
// The card's type for a coupon (the seeded coupon card's).
constexpr qint64 kIMBridgeCouponCardType = 1;

}  // namespace

std::optional<QString> IMBridge::couponCard(const IMStoredMessage &message) const
{
    // Only an institution's account hands out its coupons.
    if (_platformBaseUrl.isEmpty() || message.senderRole != kAccountRole
        || !_accountNumbers.count(message.sender))
        return std::nullopt;
    const QString link
        = sys::Json::parse(message.body.toUtf8())[QStringLiteral("content")].toString().trimmed();
    static const QRegularExpression pattern(QStringLiteral("\\A/c/([0-9]{1,12})\\z"));
    if (!link.startsWith(_platformBaseUrl))
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(link.mid(_platformBaseUrl.size()));
    if (!match.hasMatch())
        return std::nullopt;
    // The sender's own institution's coupon; another's link stays a plain text.
    const sys::DictionaryPtr coupon = _store.of(institutionOfAccount(message.sender))
                                          .record(kIMBridgeCoupons, match.captured(1).toLongLong());
    if (!coupon)
        return std::nullopt;
    const QString expires
        = coupon->value("expireTime").toString(coupon->value("endTime").toString(QString("")));
    return QString::fromUtf8(sys::Json::serialize(sys::Dictionary::create({
        {"title", coupon->value("name").toString(QString(""))},
        {"content", expires.isEmpty() ? QString("") : QStringLiteral("有效期至") + expires},
        {"url", link},
        {"thumb", withPlatformBase(QStringLiteral("orbilo-base:/images/discover-coupon.png"))},
        {"number", QString("")},
        {"type", kIMBridgeCouponCardType},
    })));
}

}  // namespace platformserver
