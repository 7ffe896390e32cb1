// The one-to-one and group chat screens around the message list: the two-line online title and
// its name limit, the warning bar and its process-wide closed flag, the settings buttons, the
// group notice shown once, and the shell's openers and new-message sound reaching them.
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "chat/ChatSetup.h"
#include "chat/GroupChatViewController.h"
#include "chat/IMToast.h"
#include "chat/MyChatViewController.h"
#include "chat/SingleChatViewController.h"
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQChatLoadMoreHeadView.h"
#include "chat/ZQChatViewController.h"
#include "chat/ZQMessageTextView.h"
#include "chat/ZQMsgPlaySound.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "im/core/Group.h"
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSStringJson.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/ZQIMService.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "sys/Clock.h"
#include "sys/Device.h"
#include "sys/Format.h"
#include "sys/Json.h"
#include "sys/UserDefaults.h"
#include "sys/media/testing/FakeAudioPlayer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QScopeGuard>

#include "im/service/IMFacadeTestSupport.h"
#include "support/TestSupport.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::kPeerNumber;
using imtest::kPeerRole;
using sys::testing::FakeAudioPlayer;

namespace {

// In this file only GroupChatWithANoticeToast adds a group under this number to the server's
// store. The other tests open the chat by its number and hand over the name or the notice
// themselves.
constexpr qint64 kGroupId = 7001;

// The screens against a facade of their own over the fake IM server, in a phone-sized window.
class ChatContainers : public imfacadetest::FacadeTest {
protected:
    // The base fixture goes first because it provides the facade handed to the two static setters
    // below. The login comes last, so that whatever it brings in finds the managers, the fake
    // player and the chat's hooks in place.
    void SetUp() override
    {
        FacadeTest::SetUp();
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        ZQChatViewController::setIMManager(facade.get());
        ZQSendMessageHelper::setIMManager(facade.get());
        window.makeKeyAndVisible();
        // The closed flag belongs to the process, not to a screen: a test that closed the bar
        // would otherwise hide it in the tests that run after it.
        SingleChatViewController::resetNoticeBarForTesting();
        FakeAudioPlayer::install(1.0);
        ZQMsgPlaySound::resetForTesting();
        ChatSetup::install();
        loginSynced();
    }
    // Takes down the screens first, while the facade and the fake player they may use still exist,
    // then undoes the process-wide state that SetUp and the tests changed.
    void TearDown() override
    {
        // The window lets go of its root before the controller is deleted, so it does not hold a
        // deleted one. The pointer is null when the test showed nothing.
        if (containerNav) {
            window.setRootViewController(nullptr);
            delete containerNav.data();
        }
        // The toast is one shared object. Left on a view, it would satisfy or break the superview
        // checks of a later test.
        IMToast::shareInstance()->hidden();
        // User defaults outlast the fixture. A notice left here would pop up in the next test that
        // opens the same group.
        sys::UserDefaults::standard().removeObjectForKey(noticeKey());
        sys::UserDefaults::standard().removeObjectForKey(ViewControllerManager::kIsPlaySoundKey);
        SingleChatViewController::resetNoticeBarForTesting();
        ZQMsgPlaySound::resetForTesting();
        FakeAudioPlayer::uninstall();
        ZQChatViewController::setNoticePresenter(nullptr);
        ZQSendMessageHelper::setIMManager(nullptr);
        sys::Device::current().reset();
        FacadeTest::TearDown();
        // The pointer is static and does not keep the facade alive, so it must not stay set for
        // the next test.
        ZQChatViewController::setIMManager(nullptr);
    }

    // The container as the root of a navigation stack in the window, laid out and shown.
    template <typename Screen> Screen *show(Screen *container)
    {
        // Only one stack exists at a time. Showing a second container deletes the first stack with
        // its screens, so a screen pointer from an earlier show() must not be used after the next
        // call.
        if (containerNav) {
            window.setRootViewController(nullptr);
            delete containerNav.data();
        }
        containerNav = new ui::NavigationController(container);
        containerNav->installAsRootOf(&window);
        // The view has to be loaded and laid out before a test reads frames. Finishing the
        // animations at the end makes those frames the settled ones.
        container->loadViewIfNeeded();
        ui::test::layoutAll();
        window.makeKeyAndVisible();
        ui::test::activate();
        ui::test::finishAnimations();
        return container;
    }
    // Gives both lines of the title joined by a newline, the name before it and the online state
    // after it. A title view that is missing or is not a label reads as an empty string.
    static QString titleText(ui::ViewController *screen)
    {
        auto *label = qobject_cast<ui::Label *>(screen->navigationItem()->titleView());
        return label ? label->text() : QString();
    }
    // Null means that the screen has no item or no custom view on the right, which is how the
    // tests recognise a chat without settings.
    static ui::View *rightButton(ui::ViewController *screen)
    {
        ui::BarButtonItem *item = screen->navigationItem()->rightBarButtonItem();
        return item ? item->customView() : nullptr;
    }
    // The peer as the facade has it stored, offline.
    void storePeer(const QString &name)
    {
        // Written straight to the user table, past the server, so a screen opened next has a name
        // and a state to show before any answer arrives.
        User stored;
        stored.userId = kPeerNumber;
        stored.userRole = kPeerRole;
        stored.name = name;
        stored.onlineStatus = 0;
        facade->imService()->imStorage()->userDao()->insertOrUpdateUser(stored);
    }
    // Builds the key from the screen's own format with the owner's number, the owner's role and
    // the group, so the tests read and write the very entry the screen uses.
    static QString noticeKey()
    {
        return sys::format(
            ZQChatViewController::kGroupNoticeKeyFormat, kOwnerNumber, kOwnerRole, kGroupId);
    }
    // Stores the notice as JSON text with the flag ifAutoShow at "YES", which marks it as not
    // shown yet. The screen turns the flag to "NO" when it shows the toast.
    static void storeNotice(const QString &content)
    {
        sys::UserDefaults::standard().setValue(noticeKey(),
            sys::Value(NSDictionaryJson::jsonString(sys::Dictionary::create({{"group_id", kGroupId},
                {"id", 1}, {"content", content}, {"ifAutoShow", "YES"}}))));
    }
    static QString noticeFlag()
    {
        return NSStringJson::jsonValue(
            sys::UserDefaults::standard().stringForKey(noticeKey()))["ifAutoShow"]
            .toString();
    }
    // Checks the superview first, because the shared toast can still hold the lines of an earlier
    // notice after it was hidden. Each label is compared whole, so a notice spread over several
    // labels is not found this way.
    static bool toastShows(const QString &text)
    {
        IMToast *toast = IMToast::shareInstance();
        if (!toast->superview())
            return false;
        for (ui::Label *line : toast->contentLArray()) {
            if (line->text() == text)
                return true;
        }
        return false;
    }

    ui::Window window;
    // Does not own the stack: show() and TearDown delete it. It turns null by itself once the
    // controller is gone, so neither deletes it twice.
    QPointer<ui::NavigationController> containerNav;
};

TEST_F(ChatContainers, TheTitleShowsTheNameWithTheOnlineStateAndCutsLongNames)
{
    // Pins both sides of the limit. Sixteen characters stay whole; seventeen are cut to the first
    // fifteen plus three dots, not to sixteen. An empty name stays empty and gets no dots.
    const struct {
        QString name;
        QString shown;
    } cases[] = {
        {QString(16, QChar(u'名')), QString(16, QChar(u'名'))},
        {QString(17, QChar(u'名')), QString(15, QChar(u'名')) + QStringLiteral("...")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SingleChatViewController::titleName(c.name), c.shown) << c.name.size();

    // The stored state shows first; the server's answer replaces it. A long name is cut.
    storePeer(QStringLiteral("北京市朝阳区小星星钢琴培训学校学员家长"));
    // The server has the peer online and under another name. Only the second line of the title
    // changes with its answer; the first keeps the stored name.
    server->store().addUser(
        {kPeerNumber, kPeerRole, QStringLiteral("学生"), QString(), QString(), 1});
    auto *screen = show(new SingleChatViewController(kPeerNumber, kPeerRole));
    // The stored name has 19 characters, so the title keeps the first 15 and adds the dots.
    const QString shown = QStringLiteral("北京市朝阳区小星星钢琴培训学校...");
    EXPECT_EQ(titleText(screen), shown + QStringLiteral("\n离线"));
    // The answer arrives asynchronously, so the offline title is checked right after show() and
    // the online one is waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return titleText(screen) == shown + QStringLiteral("\n在线");
    })) << qPrintable(titleText(screen));
    auto *label = qobject_cast<ui::Label *>(screen->navigationItem()->titleView());
    // Index 0 lies in the name line and the last index in the state line, so the two checks cover
    // both fonts of the one label.
    EXPECT_EQ(label->attributedText()->attributesAt(0).font, ui::Font::system(15));
    EXPECT_EQ(
        label->attributedText()->attributesAt(label->text().size() - 1).font, ui::Font::system(10));
    // Puts the peer back offline, because the server's store is shared with later tests.
    server->store().addUser(
        {kPeerNumber, kPeerRole, QStringLiteral("学生"), QString(), QString(), 0});
}

TEST_F(ChatContainers, ARemarkGivenWhileTheChatIsCoveredIsItsTitleOnReturn)
{
    // The server keeps the remark for the rest of the suite: its contact row goes back to what
    // it was, so that a later test's pull does not bring the remark with it.
    const platformserver::IMUserKey owner{kOwnerNumber, kOwnerRole};
    const platformserver::IMUserKey peer{kPeerNumber, kPeerRole};
    const platformserver::IMContact *before = server->store().contact(owner, peer);
    // Copied by value, since the row that the pointer refers to is about to change. Without a
    // contact row, one with only the two keys filled in is put back instead.
    const platformserver::IMContact kept = before
        ? *before
        : platformserver::IMContact{kOwnerNumber, kOwnerRole, kPeerNumber, kPeerRole};
    // A scope guard also runs when an ASSERT leaves the test early, and it runs before TearDown,
    // while the server is still there.
    const auto restore = qScopeGuard([this, kept] { server->store().addContact(kept); });
    storePeer(QStringLiteral("汤若曦"));
    server->store().addUser(
        {kPeerNumber, kPeerRole, QStringLiteral("汤若曦"), QString(), QString(), 1});
    auto *screen = show(new SingleChatViewController(kPeerNumber, kPeerRole));
    // The newline in the prefix makes the whole name match, so a longer name would fail, while
    // either online state is accepted.
    ASSERT_TRUE(titleText(screen).startsWith(QStringLiteral("汤若曦\n")))
        << qPrintable(titleText(screen));

    // The contact settings, pushed over the chat, save a remark.
    containerNav->pushViewController(new PlaceholderViewController(QStringLiteral("Other")), false);
    ui::test::finishAnimations();
    bool saved = false;
    // The flag is set only on code 0, so a refused remark ends in a timed-out wait instead of
    // passing unnoticed.
    facade->setRemarkName(QStringLiteral("若曦妈妈"), facade->getUser(kPeerNumber, kPeerRole),
        nullptr, [&saved](const QString &, qint64 code, const QString &) { saved = code == 0; });
    ASSERT_TRUE(testsupport::waitUntil([&saved] { return saved; }));
    containerNav->popViewController(false);
    ui::test::finishAnimations();
    // Nothing tells the chat about the remark here; coming back on screen has to be enough for the
    // title to follow.
    EXPECT_TRUE(titleText(screen).startsWith(QStringLiteral("若曦妈妈\n")))
        << qPrintable(titleText(screen));
    // The contact object must carry the remark too, not just the title label.
    EXPECT_EQ(screen->contact()->getContactName(), QStringLiteral("若曦妈妈"));
}

TEST_F(ChatContainers, TheWarningBarStaysClosedForLaterChatsExceptTheCustomerService)
{
    const ui::Size screenSize = ui::Screen::size();
    auto *first = show(new SingleChatViewController(kPeerNumber, kPeerRole));
    ASSERT_FALSE(first->backNoticeRemoveBar()->isHidden());
    EXPECT_TRUE(ui::test::findByText(SingleChatViewController::kNoticeText, first->view()));
    // With the bar open the message view starts at 54 and loses the same 54 in height. On a screen
    // 667 high that leaves 667 - 64 - 54 = 549, and 603 once the bar is closed.
    EXPECT_EQ(first->chatViewController()->view()->frame(),
        ui::Rect(0, 54, screenSize.width(), screenSize.height() - 64 - 54));
    EXPECT_TRUE(rightButton(first)) << "a student's chat has the settings button";

    // Closing the bar does two things checked below: it gives the space back to the messages of
    // this chat, and it sets the flag that later chats read.
    ASSERT_TRUE(ui::test::tap(ui::test::findById(QStringLiteral("closeNoticeBar"), first->view())));
    EXPECT_TRUE(first->backNoticeRemoveBar()->isHidden());
    EXPECT_EQ(first->chatViewController()->view()->frame(),
        ui::Rect(0, 0, screenSize.width(), screenSize.height() - 64));

    // Another peer and a new screen, since show() has deleted the first. The hidden bar can
    // therefore only come from the process-wide flag.
    auto *next = show(new SingleChatViewController(kPeerNumber + 1, kPeerRole));
    EXPECT_TRUE(next->backNoticeRemoveBar()->isHidden());
    EXPECT_EQ(next->chatViewController()->view()->frame().y(), 0);

    // The customer service role overrides the closed flag, which is still set at this point.
    auto *service = show(new SingleChatViewController(
        kPeerNumber + 2, ChatBaseViewController::kCustomerServiceRole));
    EXPECT_FALSE(service->backNoticeRemoveBar()->isHidden());
    EXPECT_EQ(service->chatViewController()->view()->frame().y(), 54);
    EXPECT_FALSE(rightButton(service)) << "the customer service has no settings";

    // As after a restart of the application.
    SingleChatViewController::resetNoticeBarForTesting();
    // The same peer as in the second chat, so the reset flag is the only difference that can bring
    // the bar back.
    auto *again = show(new SingleChatViewController(kPeerNumber + 1, kPeerRole));
    EXPECT_FALSE(again->backNoticeRemoveBar()->isHidden());
}

TEST_F(ChatContainers, AGroupChatShowsItsNameAndOpensItsDetails)
{
    auto *screen = show(new GroupChatViewController(kGroupId));
    EXPECT_EQ(screen->contact()->getContactType(), ChatBaseViewController::kGroupContactRole);
    EXPECT_EQ(screen->contactId(), kGroupId);
    // A group chat leaves no room for a warning bar, although the closed flag was reset in SetUp.
    EXPECT_EQ(screen->chatViewController()->view()->frame().y(), 0);

    // Changes a copy, not the screen's own group, so the new title must come through
    // didGroupProfileChanged and not from an object both sides share.
    auto renamed = std::make_shared<Group>(*screen->contact()->chatToGroup());
    renamed->groupName = QStringLiteral("钢琴启蒙班家长群");
    screen->didGroupProfileChanged(renamed);
    EXPECT_EQ(screen->title(), QStringLiteral("钢琴启蒙班家长群"));

    ASSERT_TRUE(ui::test::tap(rightButton(screen)));
    ui::test::finishAnimations();
    // The details screen is a placeholder here that records the class name and the arguments it
    // was opened with. The group number is compared as text, so it may be passed as a number or as
    // a string.
    auto *details = qobject_cast<PlaceholderViewController *>(containerNav->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->screenClassName(), QStringLiteral("GroupDetailViewController"));
    EXPECT_EQ(details->arguments()->value("groupId").toString(), QString::number(kGroupId));
}

TEST_F(ChatContainers, AGroupNoticeShowsOnceAndWaitsWhileTheChatIsCovered)
{
    // Stored before the screen exists, so opening the chat must be enough to find and show the
    // notice.
    storeNotice(QStringLiteral("周六照常上课"));
    auto *screen = show(new GroupChatViewController(kGroupId));
    ASSERT_TRUE(testsupport::waitUntil([] { return toastShows(QStringLiteral("周六照常上课")); }));
    EXPECT_EQ(IMToast::shareInstance()->superview(), screen->chatViewController()->view());
    // The flag flips as the toast appears, not when it is dismissed.
    EXPECT_EQ(noticeFlag(), QStringLiteral("NO"));
    // Hidden by hand so that the superview checks below speak of the second notice and not of this
    // one.
    IMToast::shareInstance()->hidden();

    // A newer notice while another screen covers the chat waits for the chat to come back.
    containerNav->pushViewController(new PlaceholderViewController(QStringLiteral("Other")), false);
    ui::test::finishAnimations();
    storeNotice(QStringLiteral("下周一停课"));
    // Tells the covered chat directly that a notice arrived. It must show nothing and leave the
    // flag at "YES", or the notice would be lost when the chat comes back.
    screen->chatViewController()->didNewGroupNotice();
    EXPECT_FALSE(IMToast::shareInstance()->superview());
    EXPECT_EQ(noticeFlag(), QStringLiteral("YES"));
    containerNav->popViewController(false);
    ui::test::finishAnimations();
    ASSERT_TRUE(testsupport::waitUntil([] { return toastShows(QStringLiteral("下周一停课")); }));
    IMToast::shareInstance()->hidden();

    // Shown once: opening the chat again shows nothing.
    show(new GroupChatViewController(kGroupId));
    // Gives a wrongly scheduled toast the chance to appear, since there is nothing to wait for
    // when nothing should happen.
    testsupport::processEvents();
    EXPECT_FALSE(IMToast::shareInstance()->superview());
}

TEST_F(ChatContainers, TheKeyboardAndThePulledHeadKeepTheNoticeToastsRoomAboveTheList)
{
    auto *screen = show(new GroupChatViewController(kGroupId));
    ZQChatViewController *chat = screen->chatViewController();
    ui::TableView *list = chat->tableView();
    // The top inset without a toast. It is the base for the sums below and the value the list has
    // to return to at the end.
    const double bare = list->contentInset().top;
    // A notice comes while the chat is on screen, its list laid out.
    storeNotice(QStringLiteral("周六照常上课"));
    chat->didNewGroupNotice();
    ASSERT_TRUE(toastShows(QStringLiteral("周六照常上课")));
    // The room is how far the toast reaches below the top edge of the list. A toast ending 40
    // below that edge would add 40 to the top inset.
    const double room = IMToast::shareInstance()->frame().bottom() - list->frame().top();
    ASSERT_GT(room, 0);
    const double before = list->contentInset().top;
    ASSERT_DOUBLE_EQ(before, bare + room);

    // The keyboard comes and goes: only the bottom follows the bar.
    ZQChatInputBarViewController *bar = chat->inputController();
    // Focusing the field brings the keyboard up. Code that wrote the whole inset here, and not
    // just its bottom, would wipe out the toast's room.
    ASSERT_TRUE(bar->inputTextView()->becomeFirstResponder());
    ui::test::finishAnimations();
    EXPECT_DOUBLE_EQ(list->contentInset().bottom, ui::Screen::keyboardHeight());
    EXPECT_DOUBLE_EQ(list->contentInset().top, before);
    bar->endEditing(true);
    ui::test::finishAnimations();
    EXPECT_DOUBLE_EQ(list->contentInset().bottom, 0);
    EXPECT_DOUBLE_EQ(list->contentInset().top, before);

    // The head view pulled and done adds and takes back only its own room.
    ZQChatLoadMoreHeadView *head = chat->chatHeadView();
    head->setCanLoadMore(true);
    // At rest the list sits at minus its top inset. Ten more is a pull that uncovers part of the
    // head view.
    list->setContentOffset(ui::Point(0, -before - 10));
    head->scrollViewDidScroll(list);
    // The head's height is added to an inset that already holds the toast's room. Setting the
    // inset to the height alone would slide the first messages under the toast.
    EXPECT_DOUBLE_EQ(list->contentInset().top, before + ZQChatLoadMoreHeadView::kHeight);
    head->setCanLoadMore(false);
    head->zqChatLoadMoreHeadViewScrollViewDataSourceDidFinishedLoading(list);
    // Finishing must subtract the head's height, not reset the inset to zero or to its bare value.
    EXPECT_DOUBLE_EQ(list->contentInset().top, before);

    // The toast gone, its room goes with it.
    IMToast::shareInstance()->hidden();
    EXPECT_DOUBLE_EQ(list->contentInset().top, bare);
}

TEST_F(ChatContainers, TheShellsOpenersPushTheChatsOnlyWithTheChatPermission)
{
    ViewControllerManager *manager = ViewControllerManager::defaultManager();
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // The permission list holds only 5, so the account is logged in but lacks the code for the
    // chats.
    account->loginWithPerson(2002, QStringLiteral("token-2002"),
        ZQUserAccount::kAccountTypeEmployee, sys::Array::create({qint64(5)}),
        QStringLiteral("星光"), 4);
    auto *root = show(new PlaceholderViewController(QStringLiteral("Root")));
    manager->showSingleChatViewWithUserId(kPeerNumber, kPeerRole, containerNav);
    manager->showGroupChatViewWithChatId(kGroupId, containerNav);
    // Both openers ran before this check, so either of them pushing a screen makes it fail.
    EXPECT_EQ(containerNav->topViewController(), root) << "no chat without permission 23";

    // The same person logs in again with the chat permission in the list; this list is the only
    // argument that differs from the first login.
    account->loginWithPerson(2002, QStringLiteral("token-2002"),
        ZQUserAccount::kAccountTypeEmployee,
        sys::Array::create({qint64(ViewControllerManager::kIMPermissionCode)}),
        QStringLiteral("星光"), 4);
    manager->showSingleChatViewWithUserId(kPeerNumber, kPeerRole, containerNav);
    ui::test::finishAnimations();
    auto *single = qobject_cast<SingleChatViewController *>(containerNav->topViewController());
    ASSERT_TRUE(single);
    EXPECT_EQ(single->contactId(), kPeerNumber);
    EXPECT_EQ(single->contact()->getContactType(), kPeerRole);

    manager->showGroupChatViewWithChatId(kGroupId, containerNav);
    ui::test::finishAnimations();
    auto *group = qobject_cast<GroupChatViewController *>(containerNav->topViewController());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->contactId(), kGroupId);

    // The system secretary's conversation has a screen of its own.
    manager->showSingleChatViewWithUserId(
        1, ViewControllerManager::kSystemSecretaryRole, containerNav);
    ui::test::finishAnimations();
    ui::ViewController *admin = containerNav->topViewController();
    EXPECT_FALSE(qobject_cast<SingleChatViewController *>(admin));
    // Accepts the real screen, recognised by its class name, or a placeholder that was made to
    // stand for it.
    EXPECT_TRUE(admin->inherits("AdminChatViewController")
        || qobject_cast<PlaceholderViewController *>(admin)->screenClassName()
            == QStringLiteral("AdminChatViewController"));
    // The main account is shared by the process, so the login must not carry over into other
    // tests.
    account->logout();
}

TEST_F(ChatContainers, NoNewMessageSoundWithAChatOnTopOrWhenSwitchedOff)
{
    ViewControllerManager *manager = ViewControllerManager::defaultManager();
    // Clears a player set on the shared manager earlier, so the sound checked below does not come
    // from one that another test left there.
    manager->setNewMessageSoundPlayer(nullptr);
    manager->setMainWindow(&window);
    (void)sys::UserDefaults::standard().setBool(true, ViewControllerManager::kIsPlaySoundKey);
    show(new PlaceholderViewController(QStringLiteral("Root")));
    // Passes no messages at all: whether the sound plays depends on the screen on top and the
    // setting, not on what arrived.
    manager->didReceiveNewMessages(nullptr);
    ASSERT_EQ(FakeAudioPlayer::made(), 1) << "the shell plays the chat's sound";
    EXPECT_TRUE(FakeAudioPlayer::latest()->filePath().endsWith(QStringLiteral("new_message.wav")));
    // Stopped so that isPlaying() turning true later can only mean a new sound, whether from this
    // player or from a newer one.
    FakeAudioPlayer::latest()->stop();

    containerNav->pushViewController(new SingleChatViewController(kPeerNumber, kPeerRole), false);
    ui::test::finishAnimations();
    manager->didReceiveNewMessages(nullptr);
    EXPECT_FALSE(FakeAudioPlayer::latest()->isPlaying());

    // The chat leaves the top before the setting is switched off, so the silence that follows is
    // due to the setting alone.
    containerNav->popViewController(false);
    ui::test::finishAnimations();
    (void)sys::UserDefaults::standard().setBool(false, ViewControllerManager::kIsPlaySoundKey);
    manager->didReceiveNewMessages(nullptr);
    EXPECT_FALSE(FakeAudioPlayer::latest()->isPlaying());
    // The manager outlives this test while the window goes with the fixture, so it must not keep
    // the pointer.
    manager->setMainWindow(nullptr);
}

}  // namespace

namespace {

// Reuses the fixture to save pictures of the finished screens, and checks only what has to be in
// place for a picture to be worth keeping.
class ChatContainersScreenshot : public ChatContainers {
protected:
    // Wraps the text in the JSON body a text message has, so "hi" becomes {"content":"hi"}, and
    // puts it in on the server's side. The screen thus gets it by the same way as a real message.
    void injectText(qint64 sender, qint64 senderRole, qint64 receiver, qint64 receiverRole,
        const QString &text, qint64 createAt)
    {
        testsupport::FakeIMMessage m;
        m.sender = sender;
        m.senderRole = senderRole;
        m.receiver = receiver;
        m.receiverRole = receiverRole;
        m.body = QString::fromUtf8(
            sys::Json::serialize(sys::Dictionary::create({{QStringLiteral("content"), text}})));
        m.createAt = createAt;
        server->injectMessage(m);
    }
    void save(const QString &file)
    {
        ui::test::layoutAll();
        ui::test::finishAnimations();
        // An ASSERT in a helper leaves only the helper: a picture that cannot be written marks the
        // test as failed, but the caller goes on.
        ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(file)));
    }
};

TEST_F(ChatContainersScreenshot, SingleChatWithTheWarningBar)
{
    storePeer(QStringLiteral("许一诺家长"));
    const qint64 now = qint64(sys::Clock::now());
    // The two times, 600 and 540 before now, put the parent's question above the teacher's answer.
    injectText(kPeerNumber, kPeerRole, kOwnerNumber, kOwnerRole,
        QStringLiteral("老师好，孩子这周的作业是哪几页？"), now - 600);
    injectText(kOwnerNumber, kOwnerRole, kPeerNumber, kPeerRole,
        QStringLiteral("您好，作业是第12到15页"), now - 540);
    auto *screen = show(new SingleChatViewController(kPeerNumber, kPeerRole));
    // Two messages are sent in but three entries are awaited, because the list holds something
    // besides the messages themselves.
    testsupport::waitUntil([&] { return screen->chatViewController()->messageList().size() >= 3; });
    EXPECT_FALSE(screen->backNoticeRemoveBar()->isHidden());
    auto *title = qobject_cast<ui::Label *>(screen->navigationItem()->titleView());
    // The title's fonts are 15 and 10, so two lines need more than 15 + 10 = 25. A smaller label
    // would cut off the state.
    EXPECT_GT(title->frame().height(), 25) << "both lines of the title fit";
    save(QStringLiteral("chat_single_warning_bar.png"));
}

TEST_F(ChatContainersScreenshot, GroupChatWithANoticeToast)
{
    // The group must be in the server's store before the screen opens, since its name is fetched
    // from there. The owner is its only member and its admin.
    testsupport::FakeIMGroup group;
    group.id = kGroupId;
    group.name = QStringLiteral("钢琴启蒙班家长群");
    group.ownerNumber = kOwnerNumber;
    group.ownerRole = kOwnerRole;
    testsupport::FakeIMMember owner;
    owner.number = kOwnerNumber;
    owner.role = kOwnerRole;
    owner.isAdmin = true;
    group.members.push_back(owner);
    server->store().addGroup(group);
    storeNotice(QStringLiteral(
        "本周六钢琴启蒙班照常上课，请家长提前十分钟到校签到，并带好练习册和节拍器。"));
    GroupChatViewController *screen = show(new GroupChatViewController(kGroupId));
    // Waits for the toast to be on a view and not for its text, because a notice this long can be
    // spread over several labels.
    ASSERT_TRUE(testsupport::waitUntil([] { return IMToast::shareInstance()->superview(); }));
    // The group's profile comes from the server after the screen opens; the title follows it.
    ASSERT_TRUE(testsupport::waitUntil([screen] { return !screen->title().isEmpty(); }));
    ui::test::layoutAll();
    save(QStringLiteral("chat_group_notice_toast.png"));
}

}  // namespace
