// The album's upload queue against a local server: one two-step pipeline per photo, the add's
// body from the upload's reply, retries, removal while uploading and the files it leaves.
#include "institution/InstitutionTestSupport.h"

#include "account/UserAccountManager.h"
#include "api/ZQData.h"
#include "institution/InstitutionSetup.h"
#include "institution/MyUploadPhotoList.h"
#include "sys/AppHome.h"
#include "sys/AtomicWrite.h"

#include <QDir>
#include <QFile>

namespace {

using institutiontest::okAnswer;
using testsupport::RecordedRequest;
using testsupport::Reply;

// The two steps of one photo's pipeline. The tests read how far a photo got from the path its
// requests reached: a photo that is refused or removed leaves an upload request but no add
// request.
const QString kUpload = QStringLiteral("/fupload.do");
const QString kAdd = QStringLiteral("/service/addPhoto.do");

// Counts the list's refresh events.
class EventCounter : public ZQDataDelegate {
public:
    // Only refresh operations count, so the totals the tests compare are not disturbed by other
    // events the list may send.
    void dataEvent(ZQData *, qint64, qint64 ope, const QString &, const sys::Value &) override
    {
        events += ope == kZQDataOpeRefresh ? 1 : 0;
    }
    int events = 0;
};

class PhotoUploadQueueTest : public institutiontest::InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        // A photo whose file name starts with "fail" is refused; one starting with "bare" gets
        // a reply without "data".
        server.route("POST", kUpload, [](const RecordedRequest &r) {
            // part() gives null when the request has no such part. The name then stays empty and
            // the request gets the success reply, so a missing attachment shows up in the tests'
            // own checks and not as a refusal here.
            const testsupport::MultipartPart *part = r.part(QStringLiteral("attachment"));
            const QString name = part ? part->fileName : QString();
            if (name.startsWith(QLatin1String("fail")))
                return Reply::json(R"({"status": 500, "message": "上传失败"})");
            if (name.startsWith(QLatin1String("bare")))
                return Reply::json(R"({"status": 200})");
            // The storage id carries the file name up to its first dot, which lets a test match an
            // add to the upload it came from. "good.jpeg" gives "sid-good"; the appended text
            // closes the string and both objects.
            return Reply::json(R"({"status": 200, "data": {"storageId": "sid-)"
                + name.section(u'.', 0, 0).toUtf8() + "\"}}");
        });
        server.routeReply("POST", kAdd, Reply::json(okAnswer("null")));
        list()->addDelegate(&counter);
    }
    static MyUploadPhotoList *list() { return MyUploadPhotoList::shareInstance(); }
    // Writes a small file into the documents folder and returns its full path. The explicit length
    // of 8 covers four raw bytes and the four letters after them; the last escape ends at "j"
    // because that is not a hex digit.
    static QString photoFile(const QString &name)
    {
        const QString path = sys::AppHome::documents() + QLatin1Char('/') + name;
        EXPECT_TRUE(sys::writeFileAtomically(path, QByteArray("\xFF\xD8\xFF\xE0jpeg", 8)));
        return path;
    }
    // Appends an entry that holds only the file path, then starts it. The insert index is the
    // count before the add and the start index the count after it minus one, so both name the same
    // entry: 0 and 0 on an empty list.
    static void queue(const QString &path)
    {
        list()->addItem(
            sys::Value(sys::Dictionary::create({{MyUploadPhotoList::kFilePathKey, path}})),
            list()->list()->count());
        list()->startUpload(list()->list()->count() - 1);
    }
    static qint64 status(qint64 index)
    {
        return MyUploadPhotoList::statusOf(list()->list()->at(index));
    }
    // Accepts either end state, so a photo that ends the wrong way fails the status check after
    // the wait and not the wait itself with a timeout.
    static bool settled(qint64 index)
    {
        return status(index) == MyUploadPhotoList::kStatusUploadFailed
            || status(index) == MyUploadPhotoList::kStatusUploaded;
    }
    // Filters the server's requests by path and keeps their order, which is what makes first() and
    // last() on the result meaningful in the tests.
    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &r : server.requests()) {
            if (r.path == path)
                found << r;
        }
        return found;
    }

    EventCounter counter;
};

TEST_F(PhotoUploadQueueTest, EachPhotoRunsItsOwnPipelineAndAFailureStaysWithItsPhoto)
{
    queue(photoFile(QStringLiteral("good.jpeg")));
    queue(photoFile(QStringLiteral("fail.jpeg")));
    // Checked without running the event loop, so startUpload has to set the status before it
    // returns. The second photo must also start while the first is still going.
    EXPECT_EQ(status(0), MyUploadPhotoList::kStatusUploading);
    EXPECT_EQ(status(1), MyUploadPhotoList::kStatusUploading);
    EXPECT_EQ(list()->uploadingQueueCount(), 2u);
    // The two pipelines may end in either order; the checks below depend only on both being over.
    ASSERT_TRUE(testsupport::waitUntil([] { return settled(0) && settled(1); }));
    EXPECT_EQ(status(0), MyUploadPhotoList::kStatusUploaded);
    EXPECT_EQ(status(1), MyUploadPhotoList::kStatusUploadFailed);
    EXPECT_EQ(list()->uploadingQueueCount(), 0u);
    // Two photos times one start and one end. The step from upload to add inside the good photo's
    // pipeline must not send a refresh of its own, or the count would be higher than 4.
    EXPECT_EQ(counter.events, 4) << "two starts and two ends";

    const QList<RecordedRequest> uploads = requestsTo(kUpload);
    ASSERT_EQ(uploads.size(), 2);
    // Covers the refused photo's upload as well, since both requests leave in the same form
    // whatever the server answers.
    for (const RecordedRequest &upload : uploads) {
        const testsupport::MultipartPart *file = upload.part(QStringLiteral("attachment"));
        ASSERT_TRUE(file);
        EXPECT_FALSE(file->fileName.contains(u'/')) << "only the bare name leaves the device";
        EXPECT_EQ(file->contentType, QByteArray("image/jpeg"));
        ASSERT_TRUE(upload.part(QStringLiteral("watermark")));
        EXPECT_EQ(upload.part(QStringLiteral("watermark"))->data, QByteArray("0"));
    }
    const QList<RecordedRequest> adds = requestsTo(kAdd);
    ASSERT_EQ(adds.size(), 1) << "the failed photo is never added";
    EXPECT_EQ(
        adds.first().formField(MyUploadPhotoList::kStorageIdsKey), QStringLiteral("sid-good"));
}

TEST_F(PhotoUploadQueueTest, AnUploadWithoutDataAddsWithAnEmptyBodyAndARetryUploadsAgain)
{
    queue(photoFile(QStringLiteral("bare.jpeg")));
    // Only the end of the pipeline is awaited here. What matters is that the add was still sent,
    // with no storage id, although the upload's reply had no "data".
    ASSERT_TRUE(testsupport::waitUntil([] { return settled(0); }));
    ASSERT_EQ(requestsTo(kAdd).size(), 1);
    EXPECT_TRUE(requestsTo(kAdd).first().formField(MyUploadPhotoList::kStorageIdsKey).isEmpty());

    const QString failing = photoFile(QStringLiteral("fail-once.jpeg"));
    queue(failing);
    ASSERT_TRUE(testsupport::waitUntil([] { return settled(1); }));
    EXPECT_EQ(status(1), MyUploadPhotoList::kStatusUploadFailed);
    // Replaces the fixture's route, so the same file that was just refused is accepted on the
    // second attempt.
    server.route("POST", kUpload, [](const RecordedRequest &) {
        return Reply::json(R"({"status": 200, "data": {"storageId": "sid-again"}})");
    });
    list()->startUpload(1);
    // This check also guards the wait below: if the old failed status were still there, settled(1)
    // would be true at once and the wait would prove nothing.
    EXPECT_EQ(status(1), MyUploadPhotoList::kStatusUploading);
    ASSERT_TRUE(testsupport::waitUntil([] { return settled(1); }));
    EXPECT_EQ(status(1), MyUploadPhotoList::kStatusUploaded);
    // One upload for the bare photo, one refused and one repeated for the failing photo.
    EXPECT_EQ(requestsTo(kUpload).size(), 3) << "the retry sends the file again";
    EXPECT_EQ(requestsTo(kAdd).last().formField(MyUploadPhotoList::kStorageIdsKey),
        QStringLiteral("sid-again"));
}

TEST_F(PhotoUploadQueueTest, ARemovedPhotoIsNeverAddedAndItsFileIsGone)
{
    // The upload is answered only after the entry was removed.
    server.route("POST", kUpload, [](const RecordedRequest &) {
        Reply reply = Reply::json(R"({"status": 200, "data": {"storageId": "late"}})");
        // Holds the reply back long enough for the removal to happen while the upload is still
        // open.
        reply.delayMs = 200;
        return reply;
    });
    const QString path = photoFile(QStringLiteral("dropped.jpeg"));
    queue(path);
    // The entry is removed only once the server has the request; removing it earlier would test an
    // upload that had not arrived.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !requestsTo(kUpload).isEmpty(); }));
    EXPECT_TRUE(list()->removeItem(0));
    EXPECT_TRUE(list()->list()->isEmpty());
    EXPECT_EQ(list()->status(), ZQListData::kStatusEmpty);
    EXPECT_FALSE(QFile::exists(path));
    // The removal may let the delayed reply go out or drop the connection. Either one ends the
    // request, so the sum of both counters is awaited.
    EXPECT_TRUE(testsupport::waitUntil(
        [this] { return server.repliesSent() + server.abandonedCount() >= 1; }));
    // Gives a late reply the chance to be handled, so that an add it wrongly started could show up
    // before the check for none.
    testsupport::processEvents();
    EXPECT_TRUE(requestsTo(kAdd).isEmpty());
    EXPECT_EQ(list()->uploadingQueueCount(), 0u);
}

TEST_F(PhotoUploadQueueTest, SignOutStopsTheUploadsAndRemovesTheirFiles)
{
    InstitutionSetup::install();
    // Checks only that the step is registered under its name. The removal itself is called
    // directly below, without a sign-out.
    EXPECT_TRUE(UserAccountManager::defaultManager()->signOutStepNames().contains(
        MyUploadPhotoList::kSignOutStepName));
    server.route("POST", kUpload, [](const RecordedRequest &) {
        Reply reply = Reply::json(R"({"status": 200, "data": {"storageId": "late"}})");
        reply.delayMs = 200;
        return reply;
    });
    const QString first = photoFile(QStringLiteral("one.jpeg"));
    const QString second = photoFile(QStringLiteral("two.jpeg"));
    queue(first);
    queue(second);
    // Called right after queueing, with no wait, so the uploads may not have reached the server
    // yet.
    list()->removeAllUploads();
    EXPECT_TRUE(list()->list()->isEmpty());
    EXPECT_EQ(list()->uploadingQueueCount(), 0u);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    // Whatever reached the server is over before the check.
    EXPECT_TRUE(testsupport::waitUntil([this] {
        // Compared with the number of requests received and not with 2, because zero, one or two
        // uploads may have arrived. With none, 0 >= 0 ends the wait at once.
        return server.repliesSent() + server.abandonedCount() >= server.requestCount();
    }));
    testsupport::processEvents();
    EXPECT_TRUE(requestsTo(kAdd).isEmpty());
}

TEST_F(PhotoUploadQueueTest, RemovesOnlyFilesOfTheDocumentsFolder)
{
    QDir().mkpath(sys::AppHome::tmp());
    const QString outside = sys::AppHome::tmp() + QStringLiteral("/kept.jpeg");
    ASSERT_TRUE(sys::writeFileAtomically(outside, QByteArray("x")));
    // The entry is added but not started, so the removal is tested apart from any upload. Its path
    // lies in the temporary folder, and the file must outlive the entry, unlike the documents
    // files in the tests above.
    list()->addItem(
        sys::Value(sys::Dictionary::create({{MyUploadPhotoList::kFilePathKey, outside}})), 0);
    list()->removeItem(0);
    EXPECT_TRUE(QFile::exists(outside));
}

}  // namespace
