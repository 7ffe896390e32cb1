// The launch advertisements with their pictures, and the check of scanned codes: a desktop
// sign-in code, a web link or something the app does not handle.
#include "server/core/PlatformServer.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

namespace platformserver {

namespace {

// The app asks for a picture as <material>@0e_<w>w_<h>h_1c_0i_1o_90Q_1x.png.
constexpr int kAdPictureMaxSide = 4096;

// A picture of the size asked for, drawn here: an advertisement's own colours and a few
// shapes (the server has no fonts to draw text with).
ApiReply adPicture(const ApiRequest &r)
{
    static const QRegularExpression pattern(
        QStringLiteral("^/ad/([a-z0-9-]+)@0e_(\\d+)w_(\\d+)h_1c_0i_1o_90Q_1x\\.png$"));
    const QRegularExpressionMatch match = pattern.match(r.path);
    const int width = match.hasMatch() ? match.captured(2).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(3).toInt() : 0;
    if (width <= 0 || height <= 0 || width > kAdPictureMaxSide || height > kAdPictureMaxSide)
        return ApiReply::error(kCodeNotFound, QStringLiteral("图片不存在"), 404);
    const bool summer = match.captured(1).contains(QLatin1String("summer"));
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, summer ? QColor(0xFF, 0xB0, 0x4D) : QColor(0x4F, 0x9D, 0xF7));
    sky.setColorAt(1, summer ? QColor(0xFF, 0x6A, 0x00) : QColor(0x2B, 0x5C, 0xD6));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawEllipse(QPointF(width * 0.8, height * 0.18), width * 0.35, width * 0.35);
    painter.drawEllipse(QPointF(width * 0.15, height * 0.75), width * 0.25, width * 0.25);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRoundedRect(QRectF(width * 0.12, height * 0.42, width * 0.76, height * 0.16),
        width * 0.04, width * 0.04);
    painter.end();
    return ApiReply::png(image);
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
