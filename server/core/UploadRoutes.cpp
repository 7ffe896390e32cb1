// Uploads ("/fupload.do", "/storage/upload"), the files they stored and the seed's pictures.
#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"
#include "server/http/MediaType.h"
#include "sys/Crypto.h"

#include <openssl/crypto.h>

#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace platformserver {

namespace {

constexpr int kPictureSize = 160;
// The largest side artwork is drawn at, whatever size a request names.
constexpr int kMaxArtworkSize = 640;
const QString kFilesPrefix = QStringLiteral("/files/");
const QString kStoredFilesPrefix = QStringLiteral("orbilo-base:/files/");

std::optional<Upload> storeAttachment(Store &store, const ApiRequest &r)
{
    for (const MultipartPart &part : r.http ? r.http->parts : QList<MultipartPart>{}) {
        if (part.name == QLatin1String("attachment") && !part.fileName.isEmpty()) {
            // Kept as what the bytes are, whatever the client called them, and as the
            // uploader's institution's.
            return store.storeUpload(part.data, part.fileName, sniffedMediaType(part.data),
                r.account ? r.account->institution : 0);
        }
    }
    return std::nullopt;
}

// A private file's grant for one account: bound to the file, the account and its session of
// the moment, so it ends with that session and names no other file.
QByteArray fileGrant(Store &store, const QString &storageId, qint64 accountId)
{
    const QString session = store.activeTokenDigest(accountId);
    if (session.isEmpty())
        return {};
    return sys::Crypto::hmacSha256(store.fileGrantKey(),
        (storageId + u'|' + QString::number(accountId) + u'|' + session).toUtf8())
        .toHex();
}

// A private file is read with a grant of a live session of an account of its institution.
bool grantAllows(Store &store, const Upload &upload, const ApiRequest &r)
{
    const qint64 accountId = r.text("by").toLongLong();
    const std::optional<Account> account
        = accountId > 0 ? store.accountById(accountId) : std::nullopt;
    if (!account || account->institution != upload.institution)
        return false;
    const QByteArray expected = fileGrant(store, upload.storageId, accountId);
    // A tile's loader appends its size suffix ("@156w_156h_1e_1c.png") to the whole address,
    // so after the grant when it is the last query item.
    const QByteArray given = r.text("grant").section(u'@', 0, 0).toLatin1();
    return !expected.isEmpty() && given.size() == expected.size()
        && CRYPTO_memcmp(given.constData(), expected.constData(), size_t(given.size())) == 0;
}

// A stored file by its random storage id; for a public upload the id in the address is all a
// reader needs, as the app's picture loader sends nothing else; a private one needs its grant.
// A tile asks the image server for its size by a suffix ("@156w_156h.png"); the stored file
// serves every size.
ApiReply serveFile(Store &store, const ApiRequest &r)
{
    static const QRegularExpression idPattern(
        QStringLiteral("\\A([0-9a-f]{24})(?:@[0-9A-Za-z_]{1,40}(?:\\.png)?)?\\z"));
    const auto match = idPattern.match(r.path.mid(kFilesPrefix.size()));
    const auto upload = match.hasMatch() ? store.upload(match.captured(1)) : std::nullopt;
    QFile file(upload ? upload->path : QString());
    // A private file without its grant is as missing as one that never was.
    if (!upload || (upload->isPrivate && !grantAllows(store, *upload, r))
        || !file.open(QIODevice::ReadOnly))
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
// The payment pictures ("pay/alipay") live in their own folder, where the withdrawal's bank
// marks ("bank-icbc") are found too.
QImage artwork(const QString &name, int side)
{
    QString path = builtInImagesFolder() + u'/' + name + QStringLiteral(".svg");
    if (!QFile::exists(path))
        path = builtInImagesFolder() + QStringLiteral("/pay/") + name + QStringLiteral(".svg");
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
    static const QRegularExpression namePattern(QStringLiteral(
        "\\A/images/((?:pay/)?[a-z0-9-]{1,40})\\.png(?:@([0-9A-Za-z_]{1,40})\\.png)?\\z"));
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

bool keepUploadPrivate(Store &store, const ApiRequest &r, const QString &storageId)
{
    return r.account && store.makeUploadPrivate(storageId, r.account->institution);
}

QString fileAddressFor(Store &store, const ApiRequest &r, const QString &address)
{
    if (!address.startsWith(kStoredFilesPrefix) || !r.account)
        return address;
    const QString storageId = address.mid(kStoredFilesPrefix.size());
    const std::optional<Upload> upload = store.upload(storageId);
    if (!upload || !upload->isPrivate)
        return address;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("by"), QString::number(r.account->id));
    query.addQueryItem(
        QStringLiteral("grant"), QString::fromLatin1(fileGrant(store, storageId, r.account->id)));
    return address + u'?' + query.toString(QUrl::FullyEncoded);
}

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
                        {"url", r.baseUrl + kFilesPrefix + upload->storageId},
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
                        {"url", r.baseUrl + kFilesPrefix + upload->storageId},
                    })},
            }));
        },
        S::Upload);
    server.route(
        kFilesPrefix, A::Public, [&store](ApiRequest &r) { return serveFile(store, r); }, S::None);
    server.route(
        QStringLiteral("/images/"), A::Public, [](ApiRequest &r) { return servePicture(r); },
        S::None);
}

}  // namespace platformserver
