// The numbers behind the institution's 400 hotline and the one mobile that takes recommended
// students' notices. The hotline numbers live in the same stored "mobile" text that the
// telephone screen reads as one number, joined by ",".
#include "server/core/PlatformServer.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

const QString kHotlineNumbersKey = QStringLiteral("mobile");
const QString kOpportunityPhoneKey = QStringLiteral("opportunity_phone");
const QString kHas400Key = QStringLiteral("has400");
constexpr int kHotlineNumbersMax = 5;

}  // namespace

bool isHotlineText(const QString &text)
{
    static const QRegularExpression list(
        QStringLiteral("^([0-9+\\-]{1,20},){0,4}([0-9+\\-]{1,20})?$"));
    return list.match(text).hasMatch();
}

void registerServicePhoneRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/service/has400.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr profile = r.data.profile();
        const bool has400 = profile && profile->value(kHas400Key).toBool();
        return ApiReply::ok(sys::Dictionary::create({{kHas400Key, has400}}));
    });
    server.route(QStringLiteral("/app/auth/update400.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr profile = r.data.profile();
        if (!profile || !profile->value(kHas400Key).toBool())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("尚未开通400电话服务"));
        const QString mobile = r.text("mobile");
        // The app joins up to five numbers, each followed by "," but the fifth; each must be a
        // number the line can ring: a mainland mobile or a landline with its area code.
        if (!isHotlineText(mobile))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("电话格式不正确"));
        const QStringList numbers = mobile.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (numbers.size() > kHotlineNumbersMax)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("最多可绑定5个电话"));
        static const QRegularExpression ringable(
            QStringLiteral("^(1[0-9]{10}|0[0-9]{2,3}-?[0-9]{7,8})$"));
        for (const QString &number : numbers) {
            if (!ringable.match(number).hasMatch())
                return ApiReply::error(kCodeBadRequest,
                    QStringLiteral("电话格式不正确，座机请输入区号+号码，手机请输入11位手机号"));
        }
        if (!r.data.setSetting(kHotlineNumbersKey, mobile))
            return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
        return ApiReply::ok();
    });
    server.route(
        QStringLiteral("/app/auth/getOpportunityPhone.do"), A::SignedIn, [](ApiRequest &r) {
            return ApiReply::ok(sys::Dictionary::create(
                {{"value", r.data.setting(kOpportunityPhoneKey).toString("")}}));
        });
    server.route(
        QStringLiteral("/app/auth/updateOpportunityPhone.do"), A::SignedIn, [](ApiRequest &r) {
            const QString value = r.text("value");
            static const QRegularExpression mobile(QStringLiteral("^1[0-9]{10}$"));
            if (!mobile.match(value).hasMatch())
                return ApiReply::error(kCodeBadRequest, QStringLiteral("手机号格式不正确"));
            if (!r.data.setSetting(kOpportunityPhoneKey, value))
                return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
            return ApiReply::ok();
        });
}

}  // namespace platformserver
