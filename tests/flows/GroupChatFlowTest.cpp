// A group chat's settings in the running app: the demo owner opens the parents' group from the
// contacts, renames it and publishes a notice, and the chat, its settings and the IM service all
// hold the new name and the notice.
#include "flows/FlowFixture.h"

#include "contacts/GroupAnnouncementViewController.h"
#include "contacts/GroupNameViewController.h"
#include "contacts/ReleaseAnnouncementViewController.h"
#include "server/im/IMStore.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"

#include <algorithm>

namespace flows {
namespace {

constexpr qint64 kParentsGroup = 300001;
const QString kGroupName = QStringLiteral("钢琴启蒙班家长群");
const QString kNewName = QStringLiteral("钢琴启蒙二班家长群");
const QString kNotice = QStringLiteral("周日下午三点家长会，请准时到校。");

class GroupChatFlow : public FlowApp {
protected:
    // The view of a bar button of the top screen's navigation bar: the right one, else the
    // left one (or the back button when the screen sets none).
    ui::View *barButton(bool right) const
    {
        ui::ViewController *screen = topScreen();
        ui::NavigationController *nav = screen ? screen->navigationController() : nullptr;
        if (!nav)
            return nullptr;
        ui::NavigationBar *bar = nav->navigationBar();
        const QList<ui::View *> views = right ? bar->rightViews() : bar->leftViews();
        if (!views.isEmpty())
            return views.front();
        return right ? nullptr : bar->backButton();
    }
    bool tapBarButton(bool right)
    {
        ui::View *button = barButton(right);
        const bool tapped = button && ui::test::tap(button);
        ui::test::settle();
        return tapped;
    }

    const platformserver::IMGroup *storedGroup()
    {
        return im->server().store().group(kParentsGroup);
    }
};

TEST_F(GroupChatFlow, RenameTheGroupAndPostANotice)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());

    // 客户管理 → the contacts (the bar's right button) → 群聊 → the parents' group.
    ASSERT_TRUE(selectTab(QStringLiteral("客户管理")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MessageListViewController")));
    ASSERT_TRUE(tapBarButton(true));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ContactListViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("群聊")));
    ASSERT_TRUE(tapText(QStringLiteral("群聊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MyGroupsViewController")));
    ASSERT_TRUE(waitForText(kGroupName, topScreen()->view()));
    ASSERT_TRUE(screenshot(QStringLiteral("group_list")));
    ASSERT_TRUE(tapText(kGroupName, topScreen()->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupChatViewController")));
    ui::ViewController *chat = topScreen();
    ASSERT_TRUE(waitForText(kGroupName, navigation()->navigationBar()));
    ASSERT_TRUE(waitForRequestsIdle());
    ASSERT_TRUE(screenshot(QStringLiteral("group_chat")));

    // The chat's top-right button opens its settings.
    ASSERT_TRUE(tapBarButton(true));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupDetailViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("群名称"), topScreen()->view()));
    ASSERT_TRUE(waitForText(kGroupName, topScreen()->view()));
    ASSERT_TRUE(screenshot(QStringLiteral("group_settings")));

    // The name row opens the name screen: the owner clears the name, types the new one, saves.
    ASSERT_TRUE(tapText(kGroupName, topScreen()->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupNameViewController")));
    auto *nameScreen = topScreenAs<GroupNameViewController>();
    ASSERT_TRUE(typeInto(nameScreen->nameTextField(), QString()));
    ui::test::pressKey(Qt::Key_End);
    for (qsizetype i = 0; i < kGroupName.size(); ++i)
        ui::test::pressKey(Qt::Key_Backspace);
    ui::test::typeText(kNewName);
    ui::test::settle();
    ASSERT_EQ(nameScreen->nameTextField()->text(), kNewName);
    ASSERT_TRUE(screenshot(QStringLiteral("group_name_typed")));
    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupDetailViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    EXPECT_TRUE(waitForText(kNewName, topScreen()->view()))
        << "the settings still show the old name";
    ASSERT_NE(storedGroup(), nullptr);
    EXPECT_EQ(storedGroup()->name, kNewName);

    // 群公告 → the edit button → write and publish.
    ASSERT_TRUE(tapText(QStringLiteral("群公告"), topScreen()->view()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupAnnouncementViewController")));
    auto *notices = topScreenAs<GroupAnnouncementViewController>();
    ASSERT_TRUE(waitFor([&] { return !notices->announcementArray().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return barButton(true) != nullptr; }))
        << "the owner gets no publish button";
    ASSERT_TRUE(tapBarButton(true));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ReleaseAnnouncementViewController")));
    auto *release = topScreenAs<ReleaseAnnouncementViewController>();
    ASSERT_TRUE(typeInto(release->textView(), kNotice));
    ASSERT_EQ(release->textView()->text(), kNotice);
    ASSERT_TRUE(screenshot(QStringLiteral("group_notice_written")));
    ASSERT_TRUE(tapBarButton(true));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupAnnouncementViewController")))
        << qPrintable(topScreenName()) << " " << qPrintable(hudText());
    EXPECT_TRUE(waitForText(kNotice, topScreen()->view())) << "the notice list lacks the notice";
    ASSERT_TRUE(screenshot(QStringLiteral("group_notices")));
    const auto &stored = im->server().store().notices();
    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](const platformserver::IMNotice &n) {
        return n.groupId == kParentsGroup && n.content == kNotice;
    })) << "the IM service holds no such notice";

    // Back in the settings and the chat, both show the new name.
    ASSERT_TRUE(tapBarButton(false));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupDetailViewController")));
    EXPECT_TRUE(waitForText(kNewName, topScreen()->view()));
    EXPECT_TRUE(waitForText(kNotice, topScreen()->view()))
        << "the settings do not show the newest notice";
    ASSERT_TRUE(screenshot(QStringLiteral("group_settings_renamed")));
    ASSERT_TRUE(tapBarButton(false));
    ASSERT_TRUE(waitForScreen(QStringLiteral("GroupChatViewController")));
    EXPECT_EQ(topScreen(), chat);
    EXPECT_TRUE(waitForText(kNewName, navigation()->navigationBar()))
        << "the chat's title keeps the old name";
    ASSERT_TRUE(screenshot(QStringLiteral("group_chat_renamed")));
}

}  // namespace
}  // namespace flows
