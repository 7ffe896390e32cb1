// The institution's customer-service telephone: one stored "mobile" text per institution, read
// (type 1) and written (type 2) by the telephone screen. The hotline screen keeps its numbers,
// comma-joined, in the same text.
#include "server/core/PlatformServer.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

const QString kServiceTelephoneKey = QStringLiteral("mobile");

}  // namespace

void registerServiceTelephoneRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/auth/mobile.do"), A::SignedIn, [](ApiRequest &r) {
        const qint64 type = r.integer("mobileOptType", 0);
        if (type == 1) {
            return ApiReply::ok(sys::Dictionary::create(
                {{kServiceTelephoneKey, r.data.setting(kServiceTelephoneKey).toString("")}}));
        }
        if (type != 2)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        const QString mobile = r.text("mobile");
        // The app's own check, so nothing else is ever stored and shown to students: one number,
        // or the hotline's numbers as the hotline screen saves them into the same text.
        static const QRegularExpression allowed(QStringLiteral("^[0-9+\\-]{0,20}$"));
        if (!allowed.match(mobile).hasMatch() && !isHotlineText(mobile))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入正确的手机号码"));
        if (!r.data.setSetting(kServiceTelephoneKey, mobile))
            return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
        return ApiReply::ok();
    });
}

}  // namespace platformserver
