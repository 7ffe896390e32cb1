// The local platform server's photo album: the seeded photos in album order with the limits,
// photos added from uploads, deleted and sorted, and the upload failure ordered by command.
#include "api/PlatformServerTestSupport.h"
#include "server/core/Commands.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drives the album endpoints with signed form posts and checks the code, message and list that
// come back. post cuts a reply down to its code and message, and albumIds asks for the list again,
// so a test makes a change and then confirms it by the ids and their order. A photo gets in by two
// steps: an upload yields a storageId, and addPhoto.do turns that id into an album entry. The
// counts start from six seeded photos, ids 1 to 6, so no test may inherit another's changes.
class PlatformServerAlbumTest : public platformtest::PlatformServerFixture {
protected:
    // The reply's code and message.
    std::pair<qint64, QString> post(
        const QString &path, const QString &token, const httplib::Params &fields = {})
    {
        const sys::DictionaryPtr answer = signedPost(path, token, fields);
        EXPECT_TRUE(answer);
        return answer ? std::pair(answer->value("code").toInt(), answer->value("msg").toString())
                      : std::pair(qint64(-1), QString());
    }
    // Asks the server anew on each call, so the order is the server's and not one the test
    // remembers. A missing reply or list gives an empty result with no failure here; callers
    // notice it by comparing ids or counts.
    QList<qint64> albumIds(const QString &token)
    {
        QList<qint64> ids;
        const sys::DictionaryPtr answer
            = signedPost(QStringLiteral("/service/getPhotoList.do"), token);
        const sys::ArrayPtr photos = answer ? answer->value("data")["list"].array() : nullptr;
        for (const sys::Value &photo : photos ? photos->items() : sys::Array::create()->items())
            ids << photo["id"].toInt();
        return ids;
    }
};

TEST_F(PlatformServerAlbumTest, AnswersTheSeededAlbumWithItsLimitsToTheSignedInOnly)
{
    const QString path = QStringLiteral("/service/getPhotoList.do");
    const sys::DictionaryPtr refused = signedPost(path, QString());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->value("code").toInt(), 0) << "no session, no album";

    const QString token = signIn();
    const sys::DictionaryPtr answer = signedPost(path, token);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->value("code").toInt(), 0) << qPrintable(sys::Value(answer).description());
    const sys::Value data = answer->value("data");
    const sys::ArrayPtr photos = data["list"].array();
    ASSERT_TRUE(photos);
    ASSERT_EQ(photos->count(), 6);
    QList<qint64> ids;
    int rejected = 0;
    for (const sys::Value &photo : photos->items()) {
        ids << photo["id"].toInt();
        // Only scheme and host are compared; the port after the colon is left open.
        EXPECT_TRUE(photo["url"].toString().startsWith(QStringLiteral("https://127.0.0.1:")))
            << qPrintable(photo["url"].toString());
        // The value 1 marks a photo that needs no reason. Any other value counts as rejected and
        // must bring a reason_text, so five of the six seeded photos hold 1.
        if (photo["audit_failed"].toInt() != 1) {
            ++rejected;
            EXPECT_FALSE(photo["reason_text"].toString().isEmpty());
        }
    }
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3, 4, 5, 6})) << "album order";
    EXPECT_EQ(rejected, 1);
    EXPECT_FALSE(data["has_more"].toBool());
    EXPECT_EQ(data["additional"]["max_count"].toInt(), 50);
    EXPECT_EQ(data["additional"]["number_displayed_on_home"].toInt(), 4);

    // The first photo's picture is served.
    const QUrl url(photos->at(0)["url"].toString());
    // The certificate is checked against the CA file that the server itself supplies. Host and
    // port are fixed here, so the request below needs only the path of the photo's address.
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const auto picture = client.Get(url.path().toStdString().c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
}

TEST_F(PlatformServerAlbumTest, AddsDeletesAndSortsPhotosOfStoredUploadsOnly)
{
    const QString add = QStringLiteral("/service/addPhoto.do");
    const QString remove = QStringLiteral("/service/deletePhoto.do");
    const QString sort = QStringLiteral("/service/photoSort.do");
    EXPECT_NE(post(add, QString(), {{"storageIds", "1"}}).first, 0) << "no session";
    const QString token = signIn();

    // The two refusals differ: with no storageIds field the user is told to upload first, while an
    // id the store does not know means the photo does not exist.
    EXPECT_EQ(post(add, token).second, QStringLiteral("请先上传照片"));
    EXPECT_EQ(post(add, token, {{"storageIds", "0123456789abcdef01234567"}}).second,
        QStringLiteral("照片不存在"));
    // A value shaped like a path gets the same answer as an unknown id.
    EXPECT_EQ(
        post(add, token, {{"storageIds", "../uploads"}}).second, QStringLiteral("照片不存在"));
    const QString storageId = postPicture()["data"]["storageId"].toString();
    ASSERT_FALSE(storageId.isEmpty());
    EXPECT_EQ(post(add, token, {{"storageIds", storageId.toStdString()}}).first, 0);
    QList<qint64> ids = albumIds(token);
    ASSERT_EQ(ids.size(), 7);
    // The server picks the new id, so it is read from the list. A value above 6 shows that no
    // seeded id was used again.
    const qint64 added = ids.last();
    EXPECT_GT(added, 6) << "a new photo joins the end of the album";

    // Sorting must name every photo once; a partial or repeated list changes nothing.
    for (const char *bad : {"2,1", "1,1,2,3,4,5,6", "1,2,x"})
        EXPECT_NE(post(sort, token, {{"ids", bad}}).first, 0) << bad;
    // The lists fail for different reasons: "2,1" leaves photos out, "1,1,2,3,4,5,6" has the right
    // count of seven but repeats 1 and lacks the new photo, and "1,2,x" holds something that is no
    // number.
    EXPECT_EQ(albumIds(token), ids);
    // The full reverse of the present order, so every photo but the middle one, 4, has to move.
    QList<qint64> reordered = {added, 6, 5, 4, 3, 2, 1};
    QStringList text;
    for (qint64 id : reordered)
        text << QString::number(id);
    EXPECT_EQ(post(sort, token, {{"ids", text.join(u',').toStdString()}}).first, 0);
    EXPECT_EQ(albumIds(token), reordered);

    // The text begins with the valid id 2, yet has to be refused as a whole. The count of seven
    // below shows that neither refused call removed photo 2.
    EXPECT_NE(post(remove, token, {{"ids", "2 OR 1=1"}}).first, 0);
    EXPECT_NE(post(remove, token, {{"ids", "2,999"}}).first, 0) << "an unknown id refuses all";
    EXPECT_EQ(albumIds(token).size(), 7);
    EXPECT_EQ(
        post(remove, token, {{"ids", QStringLiteral("2,%1").arg(added).toStdString()}}).first, 0);
    // Taking 2 and the new photo out of the sorted list leaves 6, 5, 4, 3, 1: the chosen order
    // outlives a deletion.
    EXPECT_EQ(albumIds(token), (QList<qint64>{6, 5, 4, 3, 1}));
}

// The album sends its files through the request queue (its signature, its epoch), the logo and
// certificates through the upload client: both reach the store, and the base information's
// album count follows the album.
TEST_F(PlatformServerAlbumTest, TheAlbumsQueuedUploadIsStoredAndCounted)
{
    const QString token = signIn();
    // The folder and its file are deleted when this object goes, so it has to live until the
    // upload has read the file.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("album.jpeg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Four opening bytes of a JPEG and 800 random ones: enough to look like a picture by its
    // start, though it could not be decoded.
    file.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + sys::Crypto::randomBytes(800));
    // Closing writes out what is still buffered, so the upload finds all 804 bytes.
    file.close();
    HTTPResultPtr uploaded;
    // Kept apart from uploaded, so that a callback without a result still ends the wait and is
    // then caught by its own check.
    bool done = false;
    APIManager::shareInstance()->requestUploadFile(
        ZQDeployEnv::sharedInstance()->hostOrgApi() + QStringLiteral("/fupload.do"),
        sys::Value(sys::Dictionary::create({{"watermark", "0"}})),
        sys::Value(sys::Dictionary::create({{"name", "attachment"}, {"fileName", "album.jpeg"},
            {"fileURL", path}, {"mimeType", "image/jpeg"}})),
        &_context, nullptr, [&](const HTTPRequestPtr &, const HTTPResultPtr &result) {
            uploaded = result;
            done = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
    ASSERT_TRUE(uploaded);
    ASSERT_EQ(uploaded->code(), 0) << qPrintable(uploaded->data().description());
    const QString storageId = uploaded->data()["data"]["storageId"].toString();
    ASSERT_FALSE(storageId.isEmpty());

    // An upload alone does not count: the number stays 6 until addPhoto.do makes it 7, and
    // deleting two photos brings it to 5.
    EXPECT_EQ(baseInfo().data["album"]["num"].toInt(), 6);
    EXPECT_EQ(post(QStringLiteral("/service/addPhoto.do"), token,
                  {{"storageIds", storageId.toStdString()}})
                  .first,
        0);
    EXPECT_EQ(albumIds(token).size(), 7);
    EXPECT_EQ(baseInfo().data["album"]["num"].toInt(), 7);
    EXPECT_EQ(post(QStringLiteral("/service/deletePhoto.do"), token, {{"ids", "1,2"}}).first, 0);
    EXPECT_EQ(baseInfo().data["album"]["num"].toInt(), 5);
}

TEST_F(PlatformServerAlbumTest, FailsTheNextUploadOnceWhenTold)
{
    signIn();
    // The order is set directly in the store, not by a request, and the next upload uses it up.
    ASSERT_TRUE(platformserver::setFailNextUpload(_server->store(), true));
    const sys::Value failed = postPicture();
    EXPECT_EQ(failed["status"].toInt(), 500);
    // A failed upload carries no data, so a caller finds no storageId to add.
    EXPECT_TRUE(failed["data"].isNil());
    EXPECT_EQ(postPicture()["status"].toInt(), 200) << "only the next one fails";
}

}  // namespace
