// The launch advertisements with their pictures, and the check of scanned codes: a desktop
// sign-in code, a web link or something the app does not handle.
#include "server/core/PlatformServer.h"

#include <QImage>
#include <QRegularExpression>
#include <QUrl>

namespace platformserver {

namespace {

// The app asks for a picture as <material>@0e_<w>w_<h>h_1c_0i_1o_90Q_1x.png.
constexpr int kAdPictureMaxSide = 4096;

// The advertisement's picture of the size asked for: our artwork "ad-<material>" of
// server/images scaled to it.
ApiReply adPicture(const ApiRequest &r)
{
    static const QRegularExpression pattern(
        QStringLiteral("^/ad/([a-z0-9-]+)@0e_(\\d+)w_(\\d+)h_1c_0i_1o_90Q_1x\\.png$"));
    const QRegularExpressionMatch match = pattern.match(r.path);
    const int width = match.hasMatch() ? match.captured(2).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(3).toInt() : 0;
    const QImage picture = width <= kAdPictureMaxSide && height <= kAdPictureMaxSide
        ? promotionPicture(QStringLiteral("ad-") + match.captured(1), width, height)
        : QImage();
    if (picture.isNull())
        return ApiReply::error(kCodeNotFound, QStringLiteral("图片不存在"), 404);
    return ApiReply::png(picture);
}

// The page an advertisement's picture opens.
ApiReply adPage(const ApiRequest &r)
{
    if (r.path != QLatin1String("/adpage/summer-enrolment.html"))
        return ApiReply::error(kCodeNotFound, QStringLiteral("页面不存在"), 404);
    ApiReply reply;
    reply.body = QStringLiteral(
        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>暑期招生季</title></head><body style=\"font-family:sans-serif;margin:24px\">"
        "<h2>暑期招生季</h2><p>七月一日至八月三十一日，新学员报名享课程九折。</p>"
        "<p>详情请咨询机构前台。</p></body></html>")
                     .toUtf8();
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    return reply;
}

// The desktop sign-in page shows its code as "orbilo-login:<id>".
const QString kDesktopLoginPrefix = QStringLiteral("orbilo-login:");

ApiReply scanValidate(const ApiRequest &r)
{
    const QString value = r.text("value").trimmed();
    if (value.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("二维码内容为空"));
    if (value.startsWith(kDesktopLoginPrefix)) {
        const QString id = value.mid(kDesktopLoginPrefix.size());
        static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9-]{6,64}$"));
        if (!idPattern.match(id).hasMatch())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("二维码已失效，请刷新后重试"));
        return ApiReply::ok(sys::Dictionary::create({{"type", 1}, {"value", id}}));
    }
    const QUrl url(value, QUrl::StrictMode);
    if (url.isValid()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty())
        return ApiReply::ok(sys::Dictionary::create({{"type", 2}, {"value", value}}));
    return ApiReply::ok(sys::Dictionary::create({{"type", 5}, {"value", value}}));
}

}  // namespace

void registerAdRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/service/getKaiPing.do"), A::Public, [&store](ApiRequest &) {
        const sys::ArrayPtr items = sys::Array::create();
        for (const sys::DictionaryPtr &item :
            store.platform().records(QStringLiteral("launch_ads"), 1, 20).items)
            items->append(item);
        return ApiReply::ok(sys::Dictionary::create({{"items", items}}));
    });
    server.route(QStringLiteral("/ad/"), A::Public, &adPicture, PlatformServer::Signing::None);
    server.route(QStringLiteral("/adpage/"), A::Public, &adPage, PlatformServer::Signing::None);
    server.route(QStringLiteral("/service/scanValidate.do"), A::SignedIn, &scanValidate);
    // The scanned sign-in waits for the phone's confirmation; the confirming call finds it in
    // the account's "scanUuid" setting.
    server.route(QStringLiteral("/service/scanSuccess.do"), A::SignedIn, [&store](ApiRequest &r) {
        const QString id = r.text("scanUuid").trimmed();
        if (id.isEmpty())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("二维码已失效，请刷新后重试"));
        if (!store.setSetting(r.account->id, QStringLiteral("scanUuid"), id))
            return ApiReply::error(kCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"));
        return ApiReply::ok();
    });
}

}  // namespace platformserver
