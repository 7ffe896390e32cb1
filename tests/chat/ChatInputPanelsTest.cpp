// The panels under the chat input bar: emoticons, more actions (pictures, camera, coupon) and
// quick replies; and the coupon page's event reaching the chat.
#include "chat/ZQActionCollectionViewCell.h"
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQChatInputEmojiViewController.h"
#include "chat/ZQChatInputFastReplyViewController.h"
#include "chat/ZQChatInputMoreViewController.h"
#include "chat/ZQFaceView.h"
#include "chat/ZQFacialView.h"
#include "chat/ZQFastReplyViewController.h"
#include "chat/ZQMessageTextView.h"
#include "chat/core/ZQChatFileCacheManager.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "common/ZQCNNetworkUtil.h"
#include "shell/WebPageViewController.h"
#include "sys/Device.h"
#include "sys/Singleton.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/PageControl.h"
#include "ui/ProgressHud.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include "chat/ChatInputTestSupport.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace chatinputtest;

namespace {

// Hosts the bar in a small screen of its own and collects what it sends in `sent`. Tests call
// open() with a peer, then work the panels mostly through button actions and direct controller
// calls, not through touches. The device profile, both logins and the fakes are shared by the
// whole process, so TearDown() undoes each of them.
class ChatInputPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        picker = vendor::testing::installFakePhotoPicker();
        // The IM login gives the chat its owner; signIn() below is a separate login, for the main
        // account that the coupon rule looks at.
        IMEnvironment::shareInstance()->loginWithOauthToken(
            QStringLiteral("token"), makeUser(kOwnerId, kOwnerRole, QStringLiteral("机构")));
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // The screen is taken down while the logins and the picker it used are still there.
        close();
        Common::shareInstance()->mainAccount()->logout();
        IMEnvironment::shareInstance()->logout();
        vendor::testing::uninstallFakes();
        sys::Device::current().reset();
    }
    HostScreen *open(const ZQChatInfoPtr &peer)
    {
        // Calling open() again replaces the earlier screen, so a test never has two bars alive
        // through this fixture.
        close();
        host = new HostScreen(peer);
        nav = new ui::NavigationController(host);
        window.setRootViewController(nav);
        host->loadViewIfNeeded();
        ui::test::layoutAll();
        window.makeKeyAndVisible();
        ui::test::activate();
        return host;
    }
    void close()
    {
        // QPointer turns null once its object is deleted, so close() may run before the first
        // open() or twice in a row.
        if (nav) {
            // The window must let go of the controller before it is deleted, or it would be left
            // with a dangling root.
            window.setRootViewController(nullptr);
            delete nav;
        }
        ui::test::advance(0);
    }
    ZQChatInputBarViewController *bar() const { return host->bar; }
    static void signIn(int type, const QList<int> &codes = {})
    {
        // With no codes the account gets an empty array, not a null one.
        sys::ArrayPtr auth = sys::Array::create(true);
        for (int code : codes)
            auth->append(qint64(code));
        Common::shareInstance()->mainAccount()->loginWithPerson(
            2002, QStringLiteral("token-2002"), type, auth, QStringLiteral("机构"), 4);
    }
    QString toast(ui::View *view) const { return chatinputtest::toastOn(view); }
    static QStringList chatImages()
    {
        // Lists plain files only, so a subfolder would not change the counts taken from it.
        return QDir(ZQChatFileCacheManager::chatImagesPath()).entryList(QDir::Files);
    }

    // Members are built in this order and destroyed in reverse, so virtual time is in force before
    // the window exists and until after it has gone.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    QPointer<ui::NavigationController> nav;
    QPointer<HostScreen> host;
    vendor::testing::FakePhotoPicker *picker = nullptr;
    SentMessages sent;
};

}  // namespace

TEST_F(ChatInputPanels, ATappedEmoticonIsSentAtOnceAndTheFieldKeepsItsText)
{
    // A group peer makes the expected addressing below differ from a single chat: the group's id
    // 77 is the receiver, and the receiver role is -1.
    open(ZQChatInfo::initWithGroup(makeGroup(77)));
    bar()->inputTextView()->setText(QStringLiteral("留着"));
    bar()->faceButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    ZQFaceView *face = bar()->emojiViewController()->faceView();
    ZQFacialView *grid = face->facialView();
    // The cell's tag is its index into both faces() and emojiTexts(), so entry 1 of each list
    // belongs to this cell.
    ASSERT_EQ(grid->cellAt(1)->tag(), 1);
    bar()->emojiViewController()->selectThenSendImage(
        grid->faces().at(1), grid->emojiTexts().at(1));
    // There is no waiting here: the message must be out by the time the call returns.
    ASSERT_EQ(sent.messages.size(), 1);
    const IMMessagePtr &m = sent.messages.front();
    EXPECT_EQ(m->msg_t, 6);
    EXPECT_EQ(m->chat_t, 1);
    EXPECT_EQ(m->receiver, 77);
    EXPECT_EQ(m->receiverRole, -1);
    auto body = std::dynamic_pointer_cast<IMEmojiMessageBody>(m->messageBody);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->type, 1);
    EXPECT_EQ(body->name, grid->emojiTexts().at(1));
    // The content is not free text but the address that the grid derives from the emoticon's name.
    EXPECT_EQ(body->content, ZQFacialView::imageUrlWithEmoji(body->name));
    EXPECT_EQ(bar()->inputTextView()->text(), QStringLiteral("留着"));
    // The indicator follows the grid once it stops on the second page.
    EXPECT_EQ(face->pageCon()->numberOfPages(), 2);
    // One full grid width is the start of the second page, which the indicator counts as 1 because
    // pages start at 0. The offset is set directly, so the end of the scroll is reported by hand
    // on the next line.
    grid->setContentOffset(ui::Point(grid->frame().width(), 0));
    face->scrollViewDidEndDecelerating(grid);
    EXPECT_EQ(face->pageCon()->currentPage(), 1);
}

TEST_F(ChatInputPanels, TheCouponActionShowsOnlyForPeersAndAccountsThatMaySendCoupons)
{
    struct Case {
        const char *what;
        ZQChatInfoPtr peer;
        int accountType;
        QList<int> codes;
        // The number of actions the grid should show: 2 without the coupon, 3 with it.
        int items;
    };
    // The rows vary the two sides of the rule separately. For a master account the peer decides:
    // roles 0 and 7 get no coupon, role 2 does. For an employee, code 26 decides, for a student
    // and for a group alike; code 23 or no code at all leaves two actions.
    const QList<Case> cases = {
        {"teacher, master", ZQChatInfo::initWithUser(makeUser(1, 0)),
            ZQUserAccount::kAccountTypeMaster, {}, 2},
        {"service, master", ZQChatInfo::initWithUser(makeUser(1, 7)),
            ZQUserAccount::kAccountTypeMaster, {}, 2},
        {"student, master", ZQChatInfo::initWithUser(makeUser(1, 2)),
            ZQUserAccount::kAccountTypeMaster, {}, 3},
        {"student, employee with 26", ZQChatInfo::initWithUser(makeUser(1, 2)),
            ZQUserAccount::kAccountTypeEmployee, {26}, 3},
        {"student, employee without", ZQChatInfo::initWithUser(makeUser(1, 2)),
            ZQUserAccount::kAccountTypeEmployee, {23}, 2},
        {"group, employee without", ZQChatInfo::initWithGroup(makeGroup(5)),
            ZQUserAccount::kAccountTypeEmployee, {}, 2},
        {"group, employee with 26", ZQChatInfo::initWithGroup(makeGroup(5)),
            ZQUserAccount::kAccountTypeEmployee, {26}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The account is signed in before the controller is made, so the controller finds it from
        // the start.
        signIn(c.accountType, c.codes);
        ZQChatInputMoreViewController more(c.peer);
        more.loadViewIfNeeded();
        // The list holds all three actions in every case. The coupon is hidden by the item count
        // alone, which works only while it is the last entry.
        ASSERT_EQ(more.editList()->count(), 3);
        EXPECT_EQ(more.numberOfItemsInSection(more.collectionView(), 0), c.items);
        // Each case starts without the account of the case before it.
        Common::shareInstance()->mainAccount()->logout();
    }
}

TEST_F(ChatInputPanels, APickedPictureIsWrittenAsJpegUnder2MBAndSent)
{
    // Other tests of this binary leave pictures in the shared chat image folder.
    const qsizetype imagesBefore = chatImages().size();
    open(ZQChatInfo::initWithUser(makeUser(42, 2)));
    ZQChatInputMoreViewController *more = bar()->moreViewController();
    // Cancelling sends nothing and leaves the bar closed.
    bar()->moreButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    picker->setCameraAvailable(true);
    picker->setCancels();
    more->didSelectWithKey(ZQChatInputMoreViewController::kPictureKey);
    // Gives the picker's answer a chance to arrive, so that the empty list below means something.
    testsupport::processEvents();
    EXPECT_FALSE(bar()->moreButton()->isSelected());
    EXPECT_EQ(bar()->activityButtomView(), nullptr);
    EXPECT_TRUE(sent.messages.isEmpty());

    // Noise does not compress: at full quality this is far above 2 MB.
    QImage noisy(1600, 1200, QImage::Format_RGB32);
    // The fixed seed gives the same noise, and so the same picture, in every run.
    QRandomGenerator random(7);
    // 1600 x 1200 is 1,920,000 pixels. With three random bytes each, that is about 5.8 million
    // bytes with next to nothing for JPEG to save.
    for (int y = 0; y < noisy.height(); ++y) {
        // RGB32 keeps each pixel in one 32-bit word, so a scan line can be written as quint32. The
        // top byte is not a colour and is set to 0xFF.
        auto *line = reinterpret_cast<quint32 *>(noisy.scanLine(y));
        for (int x = 0; x < noisy.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QImage small(400, 300, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    // Both pictures are picked without waiting for the first to be sent, which is what brings
    // their files close enough in time to compete for a name. Setting the media also replaces the
    // cancel set earlier.
    for (const QImage &picture : {noisy, small}) {
        picker->setMedia({ui::Image(picture), ui::Image()});
        more->didSelectWithKey(ZQChatInputMoreViewController::kCameraKey);
    }
    ASSERT_TRUE(testsupport::waitUntil([this] { return sent.messages.size() == 2; }, 20000));
    // Two pictures within one second get two files.
    EXPECT_EQ(chatImages().size(), imagesBefore + 2);
    // Each message is checked against its own file, so the order in which the two arrive does not
    // matter.
    for (const IMMessagePtr &m : sent.messages) {
        auto body = std::dynamic_pointer_cast<IMImgMessageBody>(m->messageBody);
        ASSERT_TRUE(body);
        // Only the file name is taken from the message; the folder comes from the cache manager,
        // as it would for any reader of the message.
        const QString path
            = ZQChatFileCacheManager::imageCachePathWithName(QFileInfo(body->file).fileName());
        const QImage written(path);
        ASSERT_FALSE(written.isNull()) << qPrintable(path);
        // The noisy picture may be scaled down to meet the limit. What has to hold is that the
        // message gives the size of the file as written, not that of the picked picture.
        EXPECT_EQ(written.size(), QSize(int(body->width), int(body->height)));
        // The limit is 2,097,152 bytes, and a file of exactly that size passes.
        EXPECT_LE(QFileInfo(path).size(), 2 * 1024 * 1024);
    }
    // An unknown key does nothing.
    more->didSelectWithKey(QStringLiteral("location"));
    // A message sent by mistake gets the chance to show up before the count is read.
    testsupport::processEvents();
    EXPECT_EQ(sent.messages.size(), 2);
}

TEST_F(ChatInputPanels, APictureThatCannotBeWrittenIsNotSentAndSaysWhy)
{
    open(ZQChatInfo::initWithUser(makeUser(42, 2)));
    const QString folder = ZQChatFileCacheManager::chatImagesPath();
    // A file where the folder should be: no picture can be written there.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    // Opening for writing creates the file, and closing it leaves an empty one under the folder's
    // name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    // Goes straight to the sending step; the picker plays no part in this test.
    bar()->moreViewController()->sendImageMessage(ui::Image(small));
    // The result is kept and checked only after the folder has been restored. An ASSERT here could
    // leave the test with the blocking file still in place, and later tests could not write their
    // pictures.
    const bool shown
        = testsupport::waitUntil([this] { return toast(nav->view()).startsWith("图片保存失败"); });
    // The file has to go first: mkpath() cannot make a folder where a file of that name exists.
    QFile::remove(folder);
    QDir().mkpath(folder);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(sent.messages.isEmpty());
}

TEST_F(ChatInputPanels, TheCouponPageOpensForThePeerAndItsEventSendsTheLink)
{
    // Links the page's coupon event to the chat. The sender is static and outlives the test, so
    // the last line replaces it with an empty one.
    ZQChatInputMoreViewController::installCouponSender();
    auto student = makeUser(42, 2);
    open(ZQChatInfo::initWithUser(student));
    bar()->moreViewController()->didSelectWithKey(ZQChatInputMoreViewController::kCouponKey);
    ui::test::finishAnimations();
    auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_TRUE(page);
    // Compares the objects themselves: the page must carry the very user the chat was opened with,
    // not an equal copy.
    EXPECT_EQ(
        page->infoDic()->value(WebPageViewController::kInfoContactKey).objectAs<User>(), student);
    // Only the link under shortUrl is given, and it becomes the whole text of an ordinary text
    // message to the peer.
    page->sendCouponToIm(sys::Dictionary::create({{"shortUrl", "https://m.example/c/3"}}));
    ASSERT_EQ(sent.messages.size(), 1);
    EXPECT_EQ(sent.messages.front()->msg_t, 0);
    EXPECT_EQ(sent.messages.front()->receiver, 42);
    EXPECT_EQ(sent.textAt(0), QStringLiteral("https://m.example/c/3"));
    EXPECT_TRUE(ZQChatInputMoreViewController::couponPageUrl().endsWith("&from=Im"));
    WebPageViewController::setCouponCardSender({});
}

TEST_F(ChatInputPanels, QuickRepliesGoIntoTheFieldAndReloadAfterTheSettings)
{
    testsupport::FakeIMServer server;
    ASSERT_TRUE(server.start());
    // The id, role and token are those of the login in SetUp(), so that the server knows the
    // caller.
    server.store().addAccount(
        {kOwnerId, kOwnerRole, QStringLiteral("token"), QStringLiteral("机构"), {}});
    // Lets the client talk HTTPS to the local test server. The setting is on a shared object and
    // is switched back at the end.
    ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
    const QString base = server.httpsBaseUrl();
    // All three environments point to the same server, so the choice between them cannot lead a
    // request elsewhere.
    DeployConfig::setOverridesForTesting(
        sys::Dictionary::create({{DeployConfig::kHostIMDevelopmentKey, base},
            {DeployConfig::kHostIMBetaKey, base}, {DeployConfig::kHostIMProductionKey, base}}));
    IMEnvironment::shareInstance()->setDebugMode(2);

    open(ZQChatInfo::initWithUser(makeUser(42, 2)));
    bar()->autoReplyButton()->sendActions(ui::Control::kTouchUpInside);
    ZQChatInputFastReplyViewController *panel = bar()->fastReplyViewController();
    ui::TableView *table = panel->replayView()->tableView();
    // With nothing on the server only the link shows.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return ui::test::findByText(ZQChatInputFastReplyViewController::kLinkTitle, panel->view());
    }));
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);

    // Both replies are added after the first load came back empty, so only a second load can bring
    // them in. The second one is three spaces.
    server.store().addQuickReply({0, kOwnerId, kOwnerRole, QStringLiteral("请稍等"), 1});
    server.store().addQuickReply({0, kOwnerId, kOwnerRole, QStringLiteral("   "), 2});
    // Coming back from the settings screen reloads the list.
    panel->linkButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    ASSERT_TRUE(qobject_cast<ZQFastReplyViewController *>(nav->topViewController()));
    // Popping without animation uncovers the chat again, and that return is what sets off the
    // reload.
    nav->popViewController(false);
    ui::test::finishAnimations();
    // The blank reply is counted too: it stays in the list and is only given no height.
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel->replyArray()->count() == 2; }));
    // The rows must be rebuilt from the new list before one is measured. The check below expects
    // the blank reply in row 0, although it was added second.
    table->reloadData();
    ui::test::layoutAll();
    // A blank reply has no height, so it cannot be tapped.
    EXPECT_EQ(panel->replayView()
                  ->tableView()
                  ->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0))
                  .height(),
        0);

    bar()->inputTextView()->setText(QStringLiteral("好的，"));
    // Picks the row by content: 1 when the first reply is blank, otherwise 0.
    const int row
        = panel->replyArray()->at(0).objectAs<FastReplyModel>()->content.trimmed().isEmpty() ? 1
                                                                                             : 0;
    // Calls the table's handler directly, so no touch or row height is involved in this step.
    panel->replayView()->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(row, 0));
    ui::test::finishAnimations();
    EXPECT_EQ(bar()->inputTextView()->text(), QStringLiteral("好的，请稍等"));
    EXPECT_TRUE(bar()->inputTextView()->isFirstResponder());
    EXPECT_TRUE(sent.messages.isEmpty());

    // The overrides are global; null takes them away so that later tests see the normal hosts.
    DeployConfig::setOverridesForTesting(nullptr);
    ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(false);
}
