// Uploads ("/fupload.do", "/storage/upload"), the files they stored and the seed's pictures.
#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"
#include "server/http/MediaType.h"

#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace platformserver {

namespace {

constexpr int kPictureSize = 160;
// The largest side artwork is drawn at, whatever size a request names.
constexpr int kMaxArtworkSize = 640;

std::optional<Upload> storeAttachment(Store &store, const ApiRequest &r)
{
    for (const MultipartPart &part : r.http ? r.http->parts : QList<MultipartPart>{}) {
        if (part.name == QLatin1String("attachment") && !part.fileName.isEmpty()) {
            // Kept as what the bytes are, whatever the client called them.
            return store.storeUpload(part.data, part.fileName, sniffedMediaType(part.data));
        }
    }
    return std::nullopt;
}

// A stored file by its random storage id; the id in the address is all a reader needs, as the
// app's picture loader sends nothing else. A tile asks the image server for its size by a suffix
// ("@156w_156h.png"); the stored file serves every size.
ApiReply serveFile(Store &store, const ApiRequest &r)
{
    static const QRegularExpression idPattern(
        QStringLiteral("\\A([0-9a-f]{24})(?:@[0-9A-Za-z_]{1,40}\\.png)?\\z"));
    const auto match = idPattern.match(r.path.mid(QStringLiteral("/files/").size()));
    const auto upload = match.hasMatch() ? store.upload(match.captured(1)) : std::nullopt;
    QFile file(upload ? upload->path : QString());
    if (!upload || !file.open(QIODevice::ReadOnly))
        return ApiReply::error(kCodeNotFound, QStringLiteral("文件不存在"), 404);
    return ApiReply::file(file.readAll());
}

// The side a picture suffix asks for ("@90w_90h_1e_1c.png": 90), within what the server draws;
// the default size without one.
int requestedSide(const QString &suffix)
{
    static const QRegularExpression sidePattern(QStringLiteral("\\A([0-9]{1,4})[wh]\\z"));
    int side = 0;
    for (const QString &part : suffix.split(u'_')) {
        const auto match = sidePattern.match(part);
        if (match.hasMatch())
            side = std::max(side, match.captured(1).toInt());
    }
    return side > 0 ? std::min(side, kMaxArtworkSize) : kPictureSize;
}

// Our own artwork for a picture name, drawn at `side`; a null image for a name without any.
QImage artwork(const QString &name, int side)
{
    const QString path = builtInImagesFolder() + u'/' + name + QStringLiteral(".svg");
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// The seed's pictures: the artwork of server/images where the name has one, else a soft colour
// square per name, the same on every run. The app asks the image server for a size by a suffix
// ("@90w_90h_1e_1c.png", "@0e_140w_140h_1c_0i_1o_90Q_1x.png"): artwork is drawn at it, the
// square serves them all. Only the checked name reaches the file system, inside the fixed folder.
ApiReply servePicture(const ApiRequest &r)
{
    static const QRegularExpression namePattern(
        QStringLiteral("\\A/images/([a-z0-9-]{1,40})\\.png(?:@([0-9A-Za-z_]{1,40})\\.png)?\\z"));
    const auto match = namePattern.match(r.path);
    if (!match.hasMatch())
        return ApiReply::error(kCodeNotFound, QStringLiteral("文件不存在"), 404);
    const QString name = match.captured(1);
    const QImage drawn = artwork(name, requestedSide(match.captured(2)));
    if (!drawn.isNull())
        return ApiReply::png(drawn);
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    QImage image(kPictureSize, kPictureSize, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(quint8(digest[0]) * 360 / 256, 90, 230));
    const QColor inner = QColor::fromHsv(quint8(digest[1]) * 360 / 256, 140, 200);
    for (int y = kPictureSize / 4; y < kPictureSize * 3 / 4; ++y) {
        for (int x = kPictureSize / 4; x < kPictureSize * 3 / 4; ++x)
            image.setPixelColor(x, y, inner);
    }
    return ApiReply::png(image);
}

}  // namespace

void registerUploadRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    Store &store = server.store();
    server.route(
        QStringLiteral("/fupload.do"), A::SignedIn,
        [&store](ApiRequest &r) {
            if (takeFailNextUpload(store))
                return ApiReply::json(
                    sys::Dictionary::create({{"status", 500}, {"message", "上传失败，请重试"}}));
            const auto upload = storeAttachment(store, r);
            if (!upload)
                return ApiReply::json(
                    sys::Dictionary::create({{"status", 400}, {"message", "请选择要上传的文件"}}));
            return ApiReply::json(sys::Dictionary::create({
                {"status", 200},
                {"data",
                    sys::Dictionary::create({
                        {"storageId", upload->storageId},
                        {"url", r.baseUrl + QStringLiteral("/files/") + upload->storageId},
                    })},
            }));
        },
        S::AnyUpload);
    server.route(
        QStringLiteral("/storage/upload"), A::SignedIn,
        [&store](ApiRequest &r) {
            const auto upload = storeAttachment(store, r);
            if (!upload)
                return ApiReply::json(
                    sys::Dictionary::create({{"code", 400}, {"message", "请选择要上传的文件"}}));
            return ApiReply::json(sys::Dictionary::create({
                {"code", 1},
                {"result",
                    sys::Dictionary::create({
                        {"id", upload->storageId},
                        {"url", r.baseUrl + QStringLiteral("/files/") + upload->storageId},
                    })},
            }));
        },
        S::Upload);
    server.route(
        QStringLiteral("/files/"), A::Public,
        [&store](ApiRequest &r) { return serveFile(store, r); }, S::None);
    server.route(
        QStringLiteral("/images/"), A::Public, [](ApiRequest &r) { return servePicture(r); },
        S::None);
}

}  // namespace platformserver
