// The group file screen: paging and its cursor, additions on top, the size limit and the
// proposed name, the name box, the source sheet, deletions, the preview's opening, and
// screenshots of the empty list and of a list with a row in each state.
#include "contacts/GroupFileTestSupport.h"

#include "contacts/CollectionItemCell.h"
#include "contacts/GroupFileViewController.h"
#include "contacts/IMActionSheet.h"
#include "contacts/IMDialog.h"
#include "contacts/IMFileCell.h"
#include "contacts/IMFilePreviewViewController.h"
#include "contacts/IMInputDialog.h"

#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace groupfiletest;

namespace {

// Runs the real screen inside a window and a navigation controller, with only the service and the
// photo picker replaced. Tests call the screen's own entry points, answer the recorded requests,
// and use advance() to let deferred work happen.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Screen::setSize(ui::Size(375, 667));
        // The service and the picker are installed before the screen exists, because the screen
        // asks for its first page without being told to.
        service = installScriptedGroupFileService();
        picker = vendor::testing::installFakePhotoPicker();
        window = std::make_unique<ui::Window>();
        screen = new GroupFileViewController;
        screen->initWithGroudId(QStringLiteral("4001"));
        nav = new ui::NavigationController(screen);
        nav->installAsRootOf(window.get());
        window->makeKeyAndVisible();
        // Lets the screen finish appearing. Afterwards the first page request is waiting in
        // service->pages.
        ui::test::advance(0);
    }
    void TearDown() override
    {
        // The window lets go of the controller before it is deleted. The fakes and the service go
        // last, so work still pending in the final advance() finds them in place.
        window->setRootViewController(nullptr);
        delete nav;
        window.reset();
        ui::test::advance(0);
        vendor::testing::uninstallFakes();
        GroupFileService::setShared(nullptr);
    }
    // Answers the newest page request and lets the screen take the rows in. A failed assertion in
    // here leaves only this helper, and the calling test carries on.
    void answerPage(const std::vector<std::shared_ptr<GroupFile>> &files)
    {
        ASSERT_FALSE(service->pages.isEmpty());
        service->pages.last().answer(sys::Error(), files);
        ui::test::advance(0);
    }
    // An addition through the name box, confirmed with the proposed name.
    void addThroughNameBox(const QByteArray &bytes, const QString &name = QString())
    {
        screen->addNewUploadFileMode(bytes, QStringLiteral("jpg"));
        ASSERT_TRUE(screen->inputD());
        // Null means keep the proposed name. An empty string that is not null would be typed into
        // the box, so the two are not interchangeable.
        if (!name.isNull())
            screen->inputD()->textField()->setText(name);
        screen->inputD()->comfireBtnAction();
        ui::test::advance(0);
    }
    // Collects the messages now visible. Title and details are joined because either may carry the
    // text, and hidden boxes are skipped so that only current messages count.
    QStringList toasts() const
    {
        QStringList out;
        for (ui::View *v : ui::test::allViews(window.get())) {
            if (auto *hud = qobject_cast<ui::ProgressHud *>(v); hud && !hud->isHidden())
                out << hud->labelText() + hud->detailsLabelText();
        }
        return out;
    }
    // The rows as the table holds them, to be compared with the screen's own list. Anything other
    // than exactly one section gives an empty list, so such a comparison fails instead of reading
    // a wrong section.
    QList<BaseCellModePtr> tableRows() const
    {
        const auto &sections = screen->customTableViewController()->sectionArray();
        return sections.size() == 1 ? sections.first()->getRows() : QList<BaseCellModePtr>();
    }

    ScriptedGroupFileService *service = nullptr;
    vendor::testing::FakePhotoPicker *picker = nullptr;
    std::unique_ptr<ui::Window> window;
    // Handed to the navigation controller, so only nav is deleted in TearDown.
    GroupFileViewController *screen = nullptr;
    ui::NavigationController *nav = nullptr;
};

}  // namespace

TEST_F(FileListTest, PagesFollowTheLastServerFileAndAdditionsGoOnTop)
{
    ASSERT_EQ(service->pages.size(), 1);
    EXPECT_EQ(service->pages[0].groupId, 4001);
    // 0 asks for the newest page. Later requests send the cursor, which is the id of the last
    // server file listed.
    EXPECT_EQ(service->pages[0].id, 0);
    answerPage({serverFile(30), serverFile(20), serverFile(10)});
    addThroughNameBox(QByteArray(100, 'a'), QStringLiteral("第一"));
    addThroughNameBox(QByteArray(100, 'b'), QStringLiteral("第二"));

    QStringList order;
    // An addition has no server file yet, so it is identified by its record's name and the others
    // by their id.
    for (const IMFileCellModePtr &row : screen->fileModeArray())
        order << (row->groupFile() ? QString::number(row->groupFile()->fileId)
                                   : row->info()->fileName);
    EXPECT_EQ(order, QStringList({"第二", "第一", "30", "20", "10"}));
    // The rows are compared as pointers: the table must hold the very same objects in the same
    // order, not equal copies.
    QList<BaseCellModePtr> same(screen->fileModeArray().begin(), screen->fileModeArray().end());
    EXPECT_EQ(tableRows(), same);
    // The two additions on top leave the cursor alone, since it follows the last server file.
    EXPECT_EQ(screen->cursor(), 10);

    // The rows drawn on top started their uploads.
    EXPECT_EQ(service->uploads.size(), 2);
    screen->userScrollBottom();
    ASSERT_EQ(service->pages.size(), 2);
    EXPECT_EQ(service->pages[1].id, 10);
    // A second scroll while that page runs sends nothing, so no page is listed twice.
    screen->userScrollBottom();
    EXPECT_EQ(service->pages.size(), 2);
    answerPage({serverFile(5)});
    // Three files, two additions and the one file from the second page.
    EXPECT_EQ(screen->fileModeArray().size(), 6);
    EXPECT_EQ(screen->cursor(), 5);
    screen->userScrollBottom();
    ASSERT_EQ(service->pages.size(), 3);
    // An empty page marks the end of the list, so the scroll below sends no fourth request.
    answerPage({});
    EXPECT_FALSE(screen->ifCanLoadMore());
    screen->userScrollBottom();
    EXPECT_EQ(service->pages.size(), 3);
}

TEST_F(FileListTest, AdditionsOnlyGiveCursorZeroAndReplaceTheEmptyState)
{
    answerPage({});
    // An empty first page swaps the table for the notice. The first addition swaps it back.
    EXPECT_EQ(screen->curView(), screen->noHaveNoticeView());
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("还没添加任何群文件"), screen->view()));
    screen->userScrollBottom();
    EXPECT_EQ(service->pages.size(), 1);

    addThroughNameBox(QByteArray(10, 'x'));
    EXPECT_EQ(screen->curView(), screen->customTableViewController()->view());
    EXPECT_EQ(screen->fileModeArray().size(), 1);
    // With only additions in the list there is no server id to continue from, so the cursor is 0
    // as on a fresh screen.
    EXPECT_EQ(screen->cursor(), 0);
    const auto &info = screen->fileModeArray().first()->info();
    // Ten bytes are shown in plain bytes with two decimals.
    EXPECT_EQ(info->info(), QStringLiteral("10.00B 来自自己"));
    EXPECT_EQ(info->group_id, 4001);
    // Confirming the name has already written the copy to disk, which the row needs: without it
    // the row would be an empty one that does not upload.
    EXPECT_TRUE(QFileInfo(GroupFileLocalCache::uploadCopyPath(*info)).isFile());
}

TEST_F(FileListTest, TheSizeLimitAndTheProposedName)
{
    testsupport::VirtualClockScope clock(1700000000.126);
    // The name is the time in hundredths of a second, rounded and not cut: 1700000000.126 gives
    // 170000000012.6 and so ends in 13.
    EXPECT_EQ(
        GroupFileViewController::proposedName(1700000000.126), QStringLiteral("obx_170000000013"));
    EXPECT_EQ(GroupFileViewController::proposedName(12.3), QStringLiteral("obx_1230"));

    // 20M is 20 * 1024 * 1024 = 20971520 bytes. That size is still accepted, and one byte more
    // gives the message without opening the name box.
    screen->addNewUploadFileMode(QByteArray(20971521, 'x'), QStringLiteral("jpg"));
    EXPECT_FALSE(screen->inputD());
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("文件大小不能超过20M")});
    screen->addNewUploadFileMode(QByteArray(20971520, 'x'), QStringLiteral("jpg"));
    ASSERT_TRUE(screen->inputD());
    EXPECT_EQ(screen->inputD()->textField()->text(), QStringLiteral("obx_170000000013"));
    ASSERT_TRUE(screen->inputD()->titleLabel());
    EXPECT_EQ(screen->inputD()->titleLabel()->text(), QStringLiteral("请输入文件名称"));

    // A movie is measured before it is read.
    QTemporaryDir dir;
    const struct {
        qint64 size;
        bool read;
        bool tooLarge;
    } movies[] = {{20971520, true, false}, {20971521, false, true}};
    for (const auto &m : movies) {
        const QString path = dir.filePath(QStringLiteral("m%1.mov").arg(m.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length without writing the content, which is enough for a check of the size.
        ASSERT_TRUE(file.resize(m.size));
        file.close();
        QByteArray data;
        bool tooLarge = false;
        EXPECT_EQ(GroupFileViewController::readMovie(path, &data, &tooLarge), m.read);
        // tooLarge tells the size limit apart from other reasons for a false result, so the caller
        // can choose the right message.
        EXPECT_EQ(tooLarge, m.tooLarge);
        // A refused movie leaves the data empty.
        EXPECT_EQ(data.size(), m.read ? m.size : 0);
    }
}

TEST_F(FileListTest, APickedMovieWaitsAMomentThenAsksItsName)
{
    testsupport::VirtualClockScope clock(1700000000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mov"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'm'));
    file.close();
    vendor::MediaResult result;
    result.info.mediaType = vendor::MediaInfo::kMediaTypeMovie;
    result.info.mediaUrl = QUrl::fromLocalFile(path);
    screen->imagePickerControllerDidFinish(result);
    // The name box waits 0.2 s after the pick. 0.1 s is too early, and 0.21 s in all is just past
    // it.
    ui::test::advance(0.1);
    EXPECT_FALSE(screen->inputD());
    ui::test::advance(0.11);
    ASSERT_TRUE(screen->inputD());
    // An empty name brings the box back with the proposal.
    screen->inputD()->textField()->setText(QStringLiteral("  "));
    screen->inputD()->comfireBtnAction();
    ui::test::advance(0);
    ASSERT_TRUE(screen->inputD());
    // The name is proposed when the box opens, 0.2 s after the pick.
    EXPECT_EQ(screen->inputD()->textField()->text(), QStringLiteral("obx_170000000020"));
    EXPECT_TRUE(screen->fileModeArray().isEmpty());
    screen->inputD()->textField()->setText(QStringLiteral("片段"));
    screen->inputD()->comfireBtnAction();
    ui::test::advance(0);
    ASSERT_EQ(screen->fileModeArray().size(), 1);
    // The type comes from the picked file and not from the typed name, which has no extension.
    EXPECT_EQ(screen->fileModeArray().first()->info()->attachment, QStringLiteral("mov"));
    // The typed name is only what users see. The local path keeps the proposed name, so it does
    // not depend on what was typed.
    EXPECT_EQ(
        screen->fileModeArray().first()->info()->filePath, QStringLiteral("obx_170000000020"));
}

TEST_F(FileListTest, TheSourceSheetOffersTheAlbumAndTheCamera)
{
    screen->uploadFile();
    ASSERT_TRUE(screen->actionSheet());
    EXPECT_EQ(screen->actionSheet()->titleLabel()->text(), QStringLiteral("请选择上传方式"));
    // The second item is the camera. Without one the screen says so and does not ask the picker
    // for anything.
    screen->actionSheet()->actionSheetHitItem(screen->actionSheet()->selectItemArray().at(1));
    ui::test::advance(0);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("您的设备不支持摄像头")});
    EXPECT_TRUE(picker->mediaRequests().isEmpty());

    picker->setCancels();
    screen->uploadFile();
    screen->actionSheet()->actionSheetHitItem(screen->actionSheet()->selectItemArray().at(0));
    // Longer than the 0.2 s wait after a pick, so a name box opened by mistake on cancelling would
    // be up by now.
    ui::test::advance(0.5);
    ASSERT_EQ(picker->mediaRequests().size(), 1);
    // The album has to offer movies as well as photos, and without an editing step.
    EXPECT_TRUE(picker->mediaRequests()[0].movies);
    EXPECT_FALSE(picker->mediaRequests()[0].allowEditing);
    EXPECT_FALSE(screen->inputD());
    EXPECT_TRUE(screen->fileModeArray().isEmpty());
}

TEST_F(FileListTest, DeletionsAskFirstAndKeepTheRowOnAnError)
{
    answerPage({serverFile(30), serverFile(20)});
    addThroughNameBox(QByteArray(10, 'x'));
    // Additions go on top, so index 0 is the new upload and index 1 is server file 30. Both
    // pointers are kept, so the rows stay usable here after they leave the list.
    const IMFileCellModePtr own = screen->fileModeArray().at(0);
    const IMFileCellModePtr first = screen->fileModeArray().at(1);

    // An addition not on the server yet goes without a request.
    screen->userDeleteGroupFile(own);
    ASSERT_TRUE(screen->dialog());
    EXPECT_EQ(screen->dialog()->lineLabels().first()->text(), QStringLiteral("是否删除该文件"));
    screen->dialog()->comfireBtnAction();
    ui::test::advance(0);
    EXPECT_TRUE(service->deletes.isEmpty());
    EXPECT_EQ(screen->fileModeArray().size(), 2);
    // Leaving the list does not stop the upload that is already running. This mark is what makes
    // the row ignore its answer.
    EXPECT_TRUE(own->isRemoved());
    // Its upload still answers, but the file is not added any more.
    service->uploads.last().answer(sys::Error(), qint64(3), QString());
    EXPECT_TRUE(service->adds.isEmpty());

    screen->userDeleteGroupFile(first);
    screen->dialog()->comfireBtnAction();
    ui::test::advance(0);
    ASSERT_EQ(service->deletes.size(), 1);
    EXPECT_EQ(service->deletes[0].id, 30);
    // The row leaves only after the server agrees. A failure shows a message and leaves both rows,
    // which also lets the same row be deleted again below.
    service->deletes[0].answer(failure());
    ui::test::advance(0);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("删除失败")});
    EXPECT_EQ(screen->fileModeArray().size(), 2);

    screen->userDeleteGroupFile(first);
    screen->dialog()->comfireBtnAction();
    service->deletes.last().answer(sys::Error());
    ui::test::advance(0);
    // Only file 20 is left, and the table has to agree with the list.
    EXPECT_EQ(screen->fileModeArray().size(), 1);
    EXPECT_EQ(tableRows().size(), 1);

    // A row that left the list meanwhile is not asked about again.
    screen->userDeleteGroupFile(first);
    screen->dialog()->comfireBtnAction();
    // Still the two earlier requests, the failed one and the successful one. Confirming for a row
    // no longer listed sends nothing.
    EXPECT_EQ(service->deletes.size(), 2);
}

TEST_F(FileListTest, AKeptFileOpensItsPreviewModally)
{
    auto file = serverFile(44, QStringLiteral("png"));
    // Kept before the page arrives, so the row is in its final state as soon as it is listed.
    keep(*file);
    answerPage({file});
    const IMFileCellModePtr row = screen->fileModeArray().first();
    ASSERT_EQ(row->currentModeType(), IMFileCellMode::kKept);
    row->userCilckOperationBtn();
    // Gives the presentation time to finish before the presented controller is looked up.
    ui::test::advance(1);
    // The preview comes in a navigation controller of its own, presented over the list and not
    // pushed onto the list's stack.
    auto *presented = qobject_cast<ui::NavigationController *>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto *preview = qobject_cast<IMFilePreviewViewController *>(presented->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->groupFile(), file);
}

TEST_F(FileListTest, Screenshots)
{
    answerPage({});
    ui::test::finishAnimations();
    ASSERT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("group_files_empty.png")));

    // One row in each state that shows content, the first slid open.
    std::vector<std::shared_ptr<GroupFile>> files;
    // Ids run down from 100 to 96, newest first as in a real page. The png at index 3 is the one
    // kept before the page is answered.
    for (int i = 0; i < 5; ++i)
        files.push_back(
            serverFile(100 - i, QStringList{"pdf", "docx", "xlsx", "png", "txt"}.at(i)));
    keep(*files[3]);
    // No second page was requested after the empty one, so this answers the first request again,
    // now with files.
    answerPage(files);
    // Each addition goes on top of the last, so the list runs opposite to the uploads: row 0 is
    // 通知单 with uploads[2], and row 2 is 课堂照片 with uploads[0].
    addThroughNameBox(QByteArray(2048, 'x'), QStringLiteral("课堂照片"));
    addThroughNameBox(QByteArray(4096, 'y'), QStringLiteral("作业"));
    addThroughNameBox(QByteArray(4096, 'z'), QStringLiteral("通知单"));
    ui::test::advance(0);
    ASSERT_EQ(service->uploads.size(), 3);
    // A rebinding draws the bar empty until the next report, so the first row is slid open
    // before the transfers report.
    screen->fileModeArray().at(0)->setIfShowMenu(true);
    // The open state was set on the row. Reloading binds the cells again, and binding is what
    // moves the content aside.
    screen->customTableViewController()->tableView()->reloadData();
    ui::test::advance(0);
    // Each addition starts uploading as it is drawn, the first made first.
    service->uploads[2].report(512, 2048);  // 通知单 uploading
    service->uploads[1].answer(failure(), qint64(0), QString());  // 作业 failed
    service->uploads[0].answer(sys::Error(), qint64(9), QString());  // 课堂照片 adding
    // Rows 0 to 2 are the additions, so the server files start at index 3.
    screen->fileModeArray().at(3)->userCilckOperationBtn();  // pdf waiting
    screen->fileModeArray().at(4)->userCilckOperationBtn();  // docx downloading
    // The newest download is the docx. The pdf gets no report and stays in its waiting state.
    service->downloads.last().report(30, 100);
    ui::test::advance(0);
    ui::test::finishAnimations();
    ASSERT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("group_files_states.png")));
    auto *cell = qobject_cast<IMFileCell *>(screen->fileModeArray().at(0)->modeCell());
    ASSERT_TRUE(cell);
    // The first row is still open after its progress report, so updating the bar did not slide it
    // shut.
    EXPECT_DOUBLE_EQ(cell->fileCellView()->frame().x(), -90);
}
