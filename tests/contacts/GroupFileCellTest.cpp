// Group file rows: every state transition against a scripted service, progress, a row removed
// while it uploads, a missing upload copy, icons, the delete area, the operation box's margin,
// and the safe names of the local copies.
#include "contacts/GroupFileTestSupport.h"

#include "contacts/IMFileCell.h"
#include "contacts/IMFileCellMode.h"
#include "contacts/IMProgressView.h"
#include "contacts/IMUIView.h"

#include "support/AppStateReset.h"
#include "support/TestSupport.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

using namespace groupfiletest;

namespace {

// Rows under test talk to a scripted service that stores each request instead of sending it. A
// test then reports progress or answers by hand, so it decides the order in which results reach
// the row.
class FileCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh install: a copy kept by an earlier run of the table would start its server
        // files as already downloaded.
        testsupport::resetAppState();
        // The size is fixed so that frames read back from cells do not depend on the machine
        // running the test.
        ui::Screen::setSize(ui::Size(375, 667));
        // SetUp installs a new service for each test and TearDown clears the shared one, so
        // requests recorded by one test cannot be counted by the next.
        service = installScriptedGroupFileService();
    }
    void TearDown() override { GroupFileService::setShared(nullptr); }
    ScriptedGroupFileService *service = nullptr;
};

// Stands in for the screen. It keeps the rows it was asked about, in order, so a test can check
// both how often a row asked and which row it was.
class PreviewRecorder final : public IMFileCellModeDelegate {
public:
    void userPreviewGroupFile(const IMFileCellModePtr &mode) override { previews.append(mode); }
    void userDeleteGroupFile(const IMFileCellModePtr &mode) override { deletes.append(mode); }
    QList<IMFileCellModePtr> previews;
    QList<IMFileCellModePtr> deletes;
};

// The starting point fixes the first state: an upload record settles at 3, a server file without a
// local copy at 7, and one with a kept copy at 11.
enum class Start { Record, ServerFile, KeptServerFile };
// Events are either answers from the service or a tap. An answer needs its request to exist
// already, so AddOk only makes sense after UploadOk, and DownloadOk only after a Tap on a server
// file.
enum class Event {
    UploadProgress,
    UploadOk,
    UploadFails,
    AddOk,
    AddFails,
    Tap,
    DownloadProgress,
    DownloadOk,
    DownloadFails,
};

// One case: begin at start, play the events in order, then expect state number to. A null info
// skips the check of the description.
struct Transition {
    const char *name;
    Start start;
    std::vector<Event> events;
    int to;
    const char *info = nullptr;  // the record's description afterwards, when checked
};

}  // namespace

TEST_F(FileCellTest, EveryTransitionOfTheStateTable)
{
    using E = Event;
    // Read together, the cases form two chains. Uploads go 3, 4, 6, 11 with 5 as the failure
    // state, and downloads go 7, 8, 9, 11 with 10 as the failure state. States 4 and 9 need a
    // progress report, so a transfer that answers at once skips them.
    const std::vector<Transition> table = {
        {"3 first upload progress -> 4", Start::Record, {E::UploadProgress}, 4},
        {"3 upload ok -> 6", Start::Record, {E::UploadOk}, 6},
        {"4 upload ok -> 6", Start::Record, {E::UploadProgress, E::UploadOk}, 6},
        {"3 upload error -> 5", Start::Record, {E::UploadFails}, 5, "上传失败，请重试"},
        {"4 upload error -> 5", Start::Record, {E::UploadProgress, E::UploadFails}, 5,
            "上传失败，请重试"},
        {"6 add ok -> 11", Start::Record, {E::UploadOk, E::AddOk}, 11},
        {"6 add error -> 5", Start::Record, {E::UploadOk, E::AddFails}, 5, "文件添加失败，请重试"},
        {"5 tap -> 3", Start::Record, {E::UploadFails, E::Tap}, 3, "2.00K 来自自己"},
        {"5 after add error tap -> 3", Start::Record, {E::UploadOk, E::AddFails, E::Tap}, 3,
            "2.00K 来自自己"},
        {"7 tap -> 8", Start::ServerFile, {E::Tap}, 8},
        {"10 tap -> 8", Start::ServerFile, {E::Tap, E::DownloadFails, E::Tap}, 8},
        {"8 first download progress -> 9", Start::ServerFile, {E::Tap, E::DownloadProgress}, 9},
        {"8 download ok -> 11", Start::ServerFile, {E::Tap, E::DownloadOk}, 11},
        {"9 download ok -> 11", Start::ServerFile, {E::Tap, E::DownloadProgress, E::DownloadOk},
            11},
        {"8 download error -> 10", Start::ServerFile, {E::Tap, E::DownloadFails}, 10},
        {"9 download error -> 10", Start::ServerFile,
            {E::Tap, E::DownloadProgress, E::DownloadFails}, 10},
        {"11 tap -> 11", Start::KeptServerFile, {E::Tap}, 11},
        {"7 settles without a kept copy", Start::ServerFile, {}, 7},
        {"11 settles with a kept copy", Start::KeptServerFile, {}, 11},
    };
    // Each case gets its own number, used in its record key and file ids. A copy kept by one case,
    // such as file 9013 after a download, therefore cannot make a later case start at 11.
    int n = 0;
    for (const Transition &t : table) {
        // Assigning over the object empties its request lists while the installed pointer stays
        // the same, so last() and the size checks below see this case only.
        SCOPED_TRACE(t.name);
        *service = ScriptedGroupFileService();
        ++n;
        // Declared before the row, so it is destroyed after it. The row is handed a plain pointer
        // to this object.
        PreviewRecorder delegate;
        IMFileCellModePtr row;
        std::shared_ptr<GroupFile> file = serverFile(9000 + n, QStringLiteral("pdf"));
        if (t.start == Start::Record) {
            row = IMFileCellMode::initWithFileUploadInfo(
                uploadRecord(QStringLiteral("k%1").arg(n)));
        } else {
            // The copy has to be on disk before the row is made, because the state is expected to
            // be 11 on the first read, with no waiting.
            if (t.start == Start::KeptServerFile)
                keep(*file);
            row = IMFileCellMode::initWithGroupFile(file);
        }
        row->setFileDelegate(&delegate);
        // The state is read before the events are played because an uploading row must have its
        // request in service->uploads before the first event calls last(). A mismatch here ends
        // the whole test, not just this case.
        ASSERT_EQ(row->getModeType(),
            t.start == Start::Record ? 3 : (t.start == Start::ServerFile ? 7 : 11));
        // Events act on the newest request of their kind, so after a retry they reach the second
        // attempt and not the one that failed.
        for (Event e : t.events) {
            switch (e) {
            case E::UploadProgress:
                service->uploads.last().report(100, 1000);
                break;
            // The number in the answer is the id of the uploaded file, which the row passes on in
            // its request to add the file to the group.
            case E::UploadOk:
                service->uploads.last().answer(sys::Error(), qint64(77), QStringLiteral("u"));
                break;
            case E::UploadFails:
                service->uploads.last().answer(failure(), qint64(0), QString());
                break;
            // The added file gets an id in the 500 range, apart from the 9000 range of the files
            // the cases start from.
            case E::AddOk:
                service->adds.last().answer(
                    sys::Error(), serverFile(500 + n, QStringLiteral("jpg")));
                break;
            case E::AddFails:
                service->adds.last().answer(failure(), std::shared_ptr<GroupFile>());
                break;
            // The same call retries a failed upload, starts or retries a download, or opens the
            // preview. The row's current state decides which.
            case E::Tap:
                row->userCilckOperationBtn();
                break;
            case E::DownloadProgress:
                service->downloads.last().report(10, 100);
                break;
            // The text of a download request is the path the file has to be written to.
            case E::DownloadOk:
                // The service has written the target by the time it answers.
                sys::writeFileAtomically(service->downloads.last().text, "downloaded");
                service->downloads.last().answer(sys::Error());
                break;
            case E::DownloadFails:
                service->downloads.last().answer(failure());
                break;
            }
        }
        // The kept copy is written off the main thread; the state follows once it is there.
        EXPECT_TRUE(testsupport::waitUntil([&] { return row->currentModeType() == t.to; }))
            << "state " << row->currentModeType();
        if (t.info) {
            EXPECT_EQ(row->info()->info(), QString::fromUtf8(t.info));
        }
        // State 11 promises a copy on disk, so the file is checked as well as the number. A row
        // without a server file skips this check.
        if (t.to == 11 && row->groupFile()) {
            EXPECT_TRUE(GroupFileLocalCache::isKept(*row->groupFile()));
        }
        // Both cases ending in 3 are retries, hence two uploads: the failed one and the new one. A
        // case that merely stayed in 3 would have one upload and fail here.
        if (t.to == 3) {  // a failed addition always starts again with the upload
            EXPECT_EQ(service->uploads.size(), 2);
        }
        // A finished upload asks for the addition exactly once, whether or not progress was
        // reported before it.
        if (t.to == 6) {
            EXPECT_EQ(service->adds.size(), 1);
        }
        // The right side is a bool compared as 0 or 1. Only a tap on a file that was kept from the
        // start opens a preview, so "8 download ok -> 11" expects 0 even though it ends in the
        // same state.
        EXPECT_EQ(delegate.previews.size(), t.start == Start::KeptServerFile && !t.events.empty());
    }
}

// Follows the same bytes from the upload copy to the kept copy, with a check on what each request
// carries along the way.
TEST_F(FileCellTest, AnAddedFileIsKeptUnderItsServerName)
{
    const QByteArray bytes(4096, 'p');
    auto row
        = IMFileCellMode::initWithFileUploadInfo(uploadRecord(QStringLiteral("kept"), true, bytes));
    ASSERT_EQ(row->getModeType(), IMFileCellMode::kUploadWaiting);
    ASSERT_EQ(service->uploads.size(), 1);
    // One comparison covers both the name and the type sent with the upload.
    EXPECT_EQ(service->uploads[0].name, QStringLiteral("照片kept|jpg"));
    service->uploads[0].answer(sys::Error(), qint64(31), QString());
    ASSERT_EQ(service->adds.size(), 1);
    EXPECT_EQ(service->adds[0].groupId, 4001);
    // 31 comes from the upload's answer above, which ties the addition to that upload.
    EXPECT_EQ(service->adds[0].id, 31);
    auto added = serverFile(601, QStringLiteral("jpg"));
    service->adds[0].answer(sys::Error(), added);
    // The copy is written off the main thread, so reading it before the row reaches 11 could find
    // no file yet.
    ASSERT_TRUE(testsupport::waitUntil([&] { return row->currentModeType() == 11; }));
    QByteArray kept;
    // The path is built from the server's file and not from the upload record, so the copy is
    // found again when the same file comes back in a page.
    ASSERT_TRUE(sys::readWholeFile(GroupFileLocalCache::keptCopyPath(*added), &kept));
    EXPECT_EQ(kept, bytes);
    // The upload copy stays: these screens delete no copies.
    EXPECT_TRUE(QFileInfo::exists(GroupFileLocalCache::uploadCopyPath(*row->info())));
}

TEST_F(FileCellTest, ARowRemovedDuringItsUploadNeverAdds)
{
    auto row = IMFileCellMode::initWithFileUploadInfo(uploadRecord(QStringLiteral("gone")));
    ASSERT_EQ(row->getModeType(), IMFileCellMode::kUploadWaiting);
    // Set while the upload is still running, so the progress and the success below both arrive
    // late. Without the mark they would move the row to 4 and then to 6.
    row->setRemoved(true);
    service->uploads[0].report(10, 20);
    service->uploads[0].answer(sys::Error(), qint64(5), QString());
    // Gives queued work a chance to run. Otherwise the checks for an absent addition could pass
    // merely because it had not happened yet.
    testsupport::processEvents();
    EXPECT_TRUE(service->adds.isEmpty());
    EXPECT_EQ(row->currentModeType(), IMFileCellMode::kUploadWaiting);
}

TEST_F(FileCellTest, AMissingUploadCopyIsAnEmptyRowThatNeverUploads)
{
    // The false leaves the record without its upload copy on disk.
    auto row
        = IMFileCellMode::initWithFileUploadInfo(uploadRecord(QStringLiteral("missing"), false));
    IMFileCell cell;
    cell.setMyCellMode(row);
    EXPECT_EQ(row->currentModeType(), IMFileCellMode::kMissingCopy);
    EXPECT_TRUE(cell.fileContentView()->isHidden());
    EXPECT_TRUE(service->uploads.isEmpty());
    // The content is hidden but the row still takes its 90 points in the list.
    EXPECT_EQ(row->getCellHeight(), 90);
}

TEST_F(FileCellTest, ProgressFillsTheBarByTheShareSent)
{
    auto row = IMFileCellMode::initWithFileUploadInfo(uploadRecord(QStringLiteral("bar")));
    IMFileCell cell;
    // Binding the row to a cell is enough to start its upload, as the next line confirms.
    cell.setMyCellMode(row);
    ASSERT_EQ(service->uploads.size(), 1);
    EXPECT_EQ(cell.operationTip()->text(), QStringLiteral("等待"));
    EXPECT_TRUE(cell.progressView()->isHidden());
    service->uploads[0].report(512, 2048);
    EXPECT_EQ(cell.operationTip()->text(), QStringLiteral("上传中"));
    EXPECT_FALSE(cell.progressView()->isHidden());
    // 512 of 2048 is a quarter, and 15 is a quarter of a bar 60 points wide.
    EXPECT_DOUBLE_EQ(cell.progressView()->progressView()->frame().width(), 15);
    // A total of zero gives no share to compute. The progress goes back to 0 instead of dividing
    // by zero or staying at the earlier quarter.
    service->uploads[0].report(512, 0);
    EXPECT_DOUBLE_EQ(row->progress(), 0);
    EXPECT_DOUBLE_EQ(cell.progressView()->progressView()->frame().width(), 0);
}

TEST_F(FileCellTest, IconsFollowTheTypeInAnyCase)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("PDF"), QStringLiteral("ic_file_pdf")},
        {QStringLiteral("pdf"), QStringLiteral("ic_file_pdf")},
        {QStringLiteral("mov"), QStringLiteral("ic_file_unknow")},
        {QStringLiteral("xlsx"), QStringLiteral("ic_file_excel")},
        {QStringLiteral("JPeg"), QStringLiteral("ic_file_img")},
        {QStringLiteral("pptx"), QStringLiteral("ic_file_ppt")},
        {QStringLiteral("docx"), QStringLiteral("ic_file_word")},
        {QStringLiteral("txt"), QStringLiteral("ic_file_txt")},
        {QString(), QStringLiteral("ic_file_unknow")},
    };
    for (const auto &[type, icon] : cases) {
        SCOPED_TRACE(type.toStdString());
        EXPECT_EQ(IMFileCell::flagImageName(type), icon);
        // The two types left out share the fallback icon. For the others the name must also load
        // as an image, so a mapping to a misspelt asset fails here.
        if (type != QStringLiteral("mov") && !type.isEmpty()) {
            EXPECT_FALSE(ui::Image::named(icon).isNull());
        }
    }
    // A cell without a row has no type to look at and falls back to the same icon as an empty
    // type.
    IMFileCell unbound;
    EXPECT_EQ(unbound.getFlagImage(), QStringLiteral("ic_file_unknow"));
}

TEST_F(FileCellTest, TheDeleteAreaSlidesOnlyWhereTheRowOffersIt)
{
    ui::test::finishAnimations();
    // The false makes a server file whose row does not offer the delete area.
    auto locked = IMFileCellMode::initWithGroupFile(serverFile(1, QStringLiteral("pdf"), false));
    auto own = IMFileCellMode::initWithFileUploadInfo(uploadRecord(QStringLiteral("own")));
    ui::SwipeGesture left;
    left.setDirection(ui::SwipeGesture::kLeft);
    ui::SwipeGesture right;
    right.setDirection(ui::SwipeGesture::kRight);

    IMFileCell cell;
    cell.setMyCellMode(locked);
    cell.handleSwipeFrom(&left);
    // The slide is animated, so it is finished before the frame is read. Here that also shows that
    // no late movement follows the refused swipe.
    ui::test::finishAnimations();
    EXPECT_FALSE(locked->ifShowMenu());
    EXPECT_DOUBLE_EQ(cell.fileCellView()->frame().x(), 0);

    // An addition can be slid open while it uploads.
    cell.setMyCellMode(own);
    ASSERT_EQ(own->currentModeType(), IMFileCellMode::kUploadWaiting);
    cell.handleSwipeFrom(&left);
    ui::test::finishAnimations();
    EXPECT_TRUE(own->ifShowMenu());
    // The content moves 90 points to the left, which uncovers the delete area.
    EXPECT_DOUBLE_EQ(cell.fileCellView()->frame().x(), -90);

    // The state belongs to the row: a reused cell shows it open, and closed again after a
    // swipe to the right.
    IMFileCell reused;
    // Binding the closed row first puts the content at 0, so the -90 below can only come from
    // binding the open row. It is read without finishing animations, since a rebound cell must
    // show the position at once.
    reused.setMyCellMode(locked);
    reused.setMyCellMode(own);
    EXPECT_DOUBLE_EQ(reused.fileCellView()->frame().x(), -90);
    reused.handleSwipeFrom(&right);
    ui::test::finishAnimations();
    EXPECT_FALSE(own->ifShowMenu());
    EXPECT_DOUBLE_EQ(reused.fileCellView()->frame().x(), 0);

    // 删除 asks the screen.
    PreviewRecorder delegate;
    own->setFileDelegate(&delegate);
    reused.deleteAction();
    // The request goes out once and names the row bound to the cell at that moment, not the one it
    // showed before.
    ASSERT_EQ(delegate.deletes.size(), 1);
    EXPECT_EQ(delegate.deletes[0], own);
}

TEST_F(FileCellTest, TheOperationBoxTakesTouchesEndingTenPointsOutside)
{
    ui::Window window;
    auto *root = new ui::ViewController;
    root->installAsRootOf(&window);
    window.makeKeyAndVisible();
    auto *box = new IMUIView(ui::Rect(100, 100, 60, 30), root->view());
    box->setBackgroundColor(ui::Color::whiteColor());
    struct Hits final : IMUIViewDelegate {
        void userHitView(IMUIView *) override { ++count; }
        int count = 0;
    } hits;
    box->setDelegate(&hits);
    // The box is 60 by 30 and the margin of 10 is inclusive: x may run from -10 to 70 and y from
    // -10 to 40. So 70 still counts, while 71 and a y of 41 do not.
    const struct {
        ui::Point end;
        bool counts;
    } cases[] = {
        {ui::Point(70, 15), true},
        {ui::Point(-10, -10), true},
        {ui::Point(71, 15), false},
        {ui::Point(30, 41), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.end.x()).arg(c.end.y()).toStdString());
        EXPECT_EQ(box->isWithinTapMargin(c.end), c.counts);
        // The counter runs on across the cases, so each one looks only at its own difference.
        const int before = hits.count;
        // Each press starts in the middle of the box, which leaves the point of release as the
        // only thing that decides.
        ui::test::press(ui::test::screenPoint(box, ui::Point(30, 15)));
        ui::test::release(ui::test::screenPoint(box, c.end));
        EXPECT_EQ(hits.count - before, c.counts ? 1 : 0);
    }
    // The window outlives the controller here, so it has to let go of it before the controller is
    // deleted.
    window.setRootViewController(nullptr);
    delete root;
}

TEST(GroupFileLocalCacheTest, ExtensionsAreSafeAndPathsStayInTheirFolder)
{
    const QString folder = QDir(testsupport::appHome()).filePath(QStringLiteral("GroupFile"));
    // Up to ten plain letters pass with their case unchanged. Eleven letters, an empty type, or
    // one holding a dot or a slash become bin.
    const struct {
        QString type;
        QString extension;
    } cases[] = {
        {QStringLiteral("jpg"), QStringLiteral("jpg")},
        {QStringLiteral("JPG"), QStringLiteral("JPG")},
        {QStringLiteral("jpg/../../x"), QStringLiteral("bin")},
        {QString(), QStringLiteral("bin")},
        {QStringLiteral("abcdefghijk"), QStringLiteral("bin")},
        {QStringLiteral("abcdefghij"), QStringLiteral("abcdefghij")},
        {QStringLiteral("tar.gz"), QStringLiteral("bin")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(GroupFileLocalCache::safeExtension(c.type), c.extension);
        // The key is full of slashes and parent steps on purpose. Only its MD5 in hex goes into
        // the file name, so none of them can lead out of the folder.
        const QString path = GroupFileLocalCache::pathInFolder(
            folder, QStringLiteral("https://im.example/files/../../etc/passwd"), c.type);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir::cleanPath(folder));
        EXPECT_EQ(QFileInfo(path).fileName(),
            QStringLiteral("%1.%2").arg(
                QString::fromLatin1(QCryptographicHash::hash(
                    "https://im.example/files/../../etc/passwd", QCryptographicHash::Md5)
                                        .toHex()),
                c.extension));
    }
    // Without a folder there is no path at all, rather than a relative one that would land in the
    // working directory.
    EXPECT_TRUE(GroupFileLocalCache::pathInFolder(QString(), QStringLiteral("k"), "jpg").isEmpty());
    // The download target and the kept copy lie in their own folders under Chat.
    auto file = serverFile(7, QStringLiteral("../x"));
    // A type sent by the server goes through the same extension rule, so "../x" ends as bin here
    // too.
    EXPECT_TRUE(GroupFileLocalCache::downloadTargetPath(*file).endsWith(QStringLiteral(".bin")));
    EXPECT_EQ(QFileInfo(GroupFileLocalCache::keptCopyPath(*file)).absolutePath(),
        QDir::cleanPath(ZQChatFileCacheManager::chatGroupFilePath()));
}
