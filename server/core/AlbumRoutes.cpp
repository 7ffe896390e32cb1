// The institution's photo album: the stored photos in album order with the album's limits, and
// the photos added from uploads, deleted and put in a new order.
#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"

#include <QRegularExpression>

#include <algorithm>

namespace platformserver {

namespace {

// The most photos an album may hold, and how many of its first photos the home page shows.
constexpr qint64 kAlbumMaxCount = 50;
constexpr qint64 kAlbumPhotosOnHome = 4;

const QString kPhotos = QStringLiteral("photos");
// A photo's place in the album; a seeded photo without one stands at its id.
const QString kSortKey = QStringLiteral("sort");

qint64 placeOf(const sys::DictionaryPtr &photo)
{
    return photo->contains(kSortKey) ? photo->value(kSortKey).toInt() : photo->value("id").toInt();
}

std::vector<sys::DictionaryPtr> albumInOrder(const InstitutionData &data)
{
    std::vector<sys::DictionaryPtr> photos = data.recordsAfter(kPhotos);
    std::stable_sort(
        photos.begin(), photos.end(), [](const sys::DictionaryPtr &a, const sys::DictionaryPtr &b) {
            return placeOf(a) < placeOf(b);
        });
    return photos;
}

// A list of decimal ids joined by ","; none when any element is something else, so a malformed
// list changes nothing at all.
std::optional<QList<qint64>> idList(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,18}(,[0-9]{1,18})*\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QList<qint64> ids;
    for (const QString &part : text.split(u','))
        ids << part.toLongLong();
    return ids;
}

ApiReply addPhotos(Store &store, ApiRequest &r)
{
    static const QRegularExpression storageId(QStringLiteral("\\A[0-9a-f]{24}\\z"));
    const QStringList ids = r.text("storageIds").split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请先上传照片"));
    for (const QString &id : ids) {
        const auto upload = storageId.match(id).hasMatch() ? store.upload(id) : std::nullopt;
        if (!upload || !upload->mimeType.startsWith(QLatin1String("image/")))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("照片不存在"));
    }
    const std::vector<sys::DictionaryPtr> album = albumInOrder(r.data);
    if (qint64(album.size() + size_t(ids.size())) > kAlbumMaxCount)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("相册已满"));
    qint64 place = album.empty() ? 0 : placeOf(album.back());
    for (const QString &id : ids) {
        r.data.addRecord(kPhotos,
            sys::Dictionary::create({
                {"url", QStringLiteral("orbilo-base:/files/") + id},
                {"audit_failed", 1},
                {"reason_text", ""},
                {"sort", ++place},
            }));
    }
    return ApiReply::ok();
}

ApiReply deletePhotos(ApiRequest &r)
{
    const auto ids = idList(r.text("ids"));
    if (!ids)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请选择照片"));
    for (qint64 id : *ids) {
        if (!r.data.record(kPhotos, id))
            return ApiReply::error(kCodeNotFound, QStringLiteral("照片不存在"));
    }
    for (qint64 id : *ids)
        r.data.removeRecord(kPhotos, id);
    return ApiReply::ok();
}

// The new order names every photo of the album exactly once; anything else is refused whole,
// so no photo is lost from the order or stands in it twice.
ApiReply sortPhotos(ApiRequest &r)
{
    const auto ids = idList(r.text("ids"));
    const std::vector<sys::DictionaryPtr> album = albumInOrder(r.data);
    QList<qint64> stored;
    for (const sys::DictionaryPtr &photo : album)
        stored << photo->value("id").toInt();
    QList<qint64> sent = ids ? *ids : QList<qint64>();
    std::sort(sent.begin(), sent.end());
    std::sort(stored.begin(), stored.end());
    if (!ids || sent != stored)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("照片顺序不完整，请刷新后重试"));
    for (qsizetype place = 0; place < ids->size(); ++place) {
        const sys::DictionaryPtr photo = r.data.record(kPhotos, ids->at(place))->mutableCopy();
        photo->set(kSortKey, place + 1);
        r.data.saveRecord(kPhotos, ids->at(place), photo);
    }
    return ApiReply::ok();
}

}  // namespace

void registerAlbumRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    // The whole album in one answer: the app asks for no further page.
    server.route(QStringLiteral("/service/getPhotoList.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::ArrayPtr photos = sys::Array::create();
        for (const sys::DictionaryPtr &photo : albumInOrder(r.data)) {
            const sys::DictionaryPtr shown = photo->mutableCopy();
            shown->remove(kSortKey);
            photos->append(shown);
        }
        return ApiReply::ok(sys::Dictionary::create({
            {"list", photos},
            {"has_more", false},
            {"total_number", photos->count()},
            {"additional",
                sys::Dictionary::create({
                    {"max_count", kAlbumMaxCount},
                    {"number_displayed_on_home", kAlbumPhotosOnHome},
                })},
        }));
    });
    server.route(QStringLiteral("/service/addPhoto.do"), A::SignedIn,
        inOneTransaction([&store](ApiRequest &r) { return addPhotos(store, r); }));
    server.route(QStringLiteral("/service/deletePhoto.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return deletePhotos(r); }));
    server.route(QStringLiteral("/service/photoSort.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return sortPhotos(r); }));
}

bool setFailNextUpload(Store &store, bool fail)
{
    return store.platform().setSetting(kFailNextUploadSetting, fail);
}

bool takeFailNextUpload(Store &store)
{
    if (!store.platform().setting(kFailNextUploadSetting).toBool())
        return false;
    store.platform().setSetting(kFailNextUploadSetting, false);
    return true;
}

}  // namespace platformserver
