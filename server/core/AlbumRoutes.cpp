// The institution's photo album: the stored photos in album order with the album's limits.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

// The most photos an album may hold, and how many of its first photos the home page shows.
constexpr qint64 kAlbumMaxCount = 50;
constexpr qint64 kAlbumPhotosOnHome = 4;

}  // namespace

void registerAlbumRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    // The whole album in one answer: the app asks for no further page.
    server.route(QStringLiteral("/service/getPhotoList.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::ArrayPtr photos = sys::Array::create();
        for (const sys::DictionaryPtr &photo : r.data.recordsAfter(QStringLiteral("photos")))
            photos->append(photo);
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
}

}  // namespace platformserver
