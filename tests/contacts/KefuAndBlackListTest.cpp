// The customer-service page (its call button's title, the refresh that stores the hot line,
// the number it dials, the back arrow) and the blacklist (empty state, rows, reloading on
// reappearance, a tap opening the chat), with screenshots.
#include "contacts/ContactListTestSupport.h"

#include "contacts/ContactsBlackListViewController.h"
#include "contacts/KefuSettingsViewController.h"

#include "api/ContactItem.h"
#include "chat/core/UserContactInfo.h"
#include "framework/CallAction.h"
#include "framework/NoRecordView.h"
#include "kit/ZQBGButton.h"
#include "shell/MeProfileViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

using namespace contactlisttest;

namespace {

// Opens the customer-service page and the blacklist inside a navigation stack and reads the
// results from the views on screen. Buttons are found by their exact title among all views, and a
// call is judged by the last address handed to the URL opener. Each customer-service test sets the
// server's answer first, opens the page, starts a call and then confirms it with dial. The
// blacklist tests add contacts, make the list appear again and compare its rows.
ui::Button *titledButton(const QString &title)
{
    for (ui::View *v : ui::test::allViews()) {
        if (auto *b = dynamic_cast<ui::Button *>(v); b && b->currentTitle() == title)
            return b;
    }
    return nullptr;
}

// Builds the expected address with the app's own code, so the tests name only the digits and don't
// depend on how the address is written.
QString telOf(const char *number)
{
    return CallAction::telUrl(QString::fromLatin1(number)).toString();
}

class KefuAndBlackList : public ContactListFixture {
protected:
    // The page is made by name, as the app does it, and pushed above an empty root so that its
    // back arrow has somewhere to go. It is returned only when its refresh has ended, so the title
    // and the number are settled.
    KefuSettingsViewController *openKefu()
    {
        auto waiter = std::make_shared<User>();
        waiter->userId = 100000110;
        waiter->userRole = 7;
        ViewControllerManager::ScreenArguments arguments;
        arguments.contact = UserContactInfo::contact(waiter);
        auto *page = qobject_cast<KefuSettingsViewController *>(ViewControllerManager::makeScreen(
            QStringLiteral("KefuSettingsViewController"), arguments));
        EXPECT_NE(page, nullptr);
        auto *root = new ui::ViewController;
        show(root);
        nav->pushViewController(page, false);
        settle();
        EXPECT_TRUE(testsupport::waitUntil([page] { return !page->item()->isRefreshing(); }));
        settle();
        return page;
    }
    // Confirms the dial alert; the address dialled, if any.
    QString dial()
    {
        ui::Button *call = titledButton(QStringLiteral("呼叫"));
        if (!call || !ui::test::tap(call))
            return QString();
        ui::test::advance(0.5);
        const auto opened = sys::UrlOpener::shared().opened();
        return opened.isEmpty() ? QString() : opened.last().url.toString();
    }
};

}  // namespace

TEST_F(KefuAndBlackList, KefuPageTitleRefreshAndDialledNumber)
{
    // Set before the page opens, because opening it starts the refresh.
    kefuAnswer = R"({"code": 0, "msg": "", "data": {"name": "客服", "hot_line": "4001234567"}})";
    KefuSettingsViewController *page = openKefu();
    EXPECT_EQ(kefuRequests, 1);
    EXPECT_TRUE(page->shouldHiddenNavigationBar());
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    // The button names the number it dials: the default until the refresh brings the hot line.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return page->callServiceBtn()->currentTitle() == QStringLiteral(" 呼叫客服4001234567");
    })) << page->callServiceBtn()->currentTitle().toStdString();
    EXPECT_NE(ui::test::findByText(QStringLiteral("客服详情")), nullptr);
    EXPECT_NE(ui::test::findByText(QStringLiteral("Orbilo客服")), nullptr);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("kefu-page@2x.png")));

    ASSERT_TRUE(ui::test::tap(page->callServiceBtn()));
    ui::test::advance(0.5);
    EXPECT_NE(ui::test::findByText(QStringLiteral("4001234567")), nullptr);
    EXPECT_EQ(dial(), telOf("4001234567"));

    // The me page's consult action dials the same cached number.
    MeProfileViewController page2;
    // This page is never shown and loads nothing here, so the number has to come from what the
    // refresh above stored.
    page2.toConsult();
    ui::test::advance(0.5);
    EXPECT_EQ(dial(), telOf("4001234567"));

    // The header row's own back arrow pops the page.
    auto *cell
        = qobject_cast<DetailTableViewCell *>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ui::test::tap(cell->leftArrowBtn()));
    settle();
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(KefuAndBlackList, KefuPageWithoutAHotLineDialsTheDefaultNumber)
{
    // The answer succeeds but has no hot_line, which must leave the default in place instead of an
    // empty number.
    kefuAnswer = R"({"code": 0, "msg": "", "data": {"name": "客服"}})";
    KefuSettingsViewController *page = openKefu();
    EXPECT_EQ(page->callServiceBtn()->currentTitle(), QStringLiteral(" 呼叫客服4008-263-677"));
    page->callServiceAction();
    ui::test::advance(0.5);
    // The title shows the number with dashes, 4008-263-677, while the address dialled is built
    // from the digits alone.
    EXPECT_EQ(dial(), telOf("4008263677"));
    EXPECT_EQ(KefuSettingsViewController::defaultDisplayNumber(), QStringLiteral("4008-263-677"));
}

TEST_F(KefuAndBlackList, BlacklistEmptyThenFilledOnReappearance)
{
    // Shown before any contact exists, so this first appearance has to find nothing and put up the
    // empty view.
    auto *list = show(new ContactsBlackListViewController);
    EXPECT_EQ(list->title(), QStringLiteral("我的黑名单"));
    ASSERT_EQ(NoRecordView::allHUDsForView(list->view()).size(), 1);
    EXPECT_NE(ui::test::findByText(QStringLiteral("黑名单是空的~")), nullptr);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("blacklist-empty@2x.png")));

    addContact(100002, 0, QStringLiteral("王老师"), QStringLiteral("W"), 1, QString(), 2);
    addContact(
        200001, 2, QStringLiteral("严子墨"), QStringLiteral("Y"), 1, QStringLiteral("子墨妈妈"), 2);
    // Added without the extra arguments of the two above, this contact must stay out of the list:
    // three contacts, two rows.
    addContact(200002, 2, QStringLiteral("夏雨桐"), QStringLiteral("X"));
    // Covering the list and coming back makes it appear again, which is when it has to read the
    // new contacts and take the empty view away.
    nav->pushViewController(new ui::ViewController, false);
    settle();
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(NoRecordView::allHUDsForView(list->view()).isEmpty());
    ASSERT_EQ(list->listArray().size(), 2u);
    ui::TableView *table = list->tableView();
    EXPECT_EQ(table->separatorStyle(), ui::TableView::SeparatorStyle::SingleLine);
    QStringList shown;
    for (int row = 0; row < 2; ++row) {
        auto *cell = qobject_cast<ContactsBlackListTableViewCell *>(
            table->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        shown << cell->nameLabel()->text() + QLatin1Char('/') + cell->roleLabel()->text();
    }
    // Sorted so that the check doesn't depend on the order of the rows; the expected texts are
    // written in sorted order.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("子墨妈妈/学生"), QStringLiteral("王老师/老师")}));
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("blacklist@2x.png")));

    table->delegate()->didSelectRowAtIndexPath(table, {0, 0});
    settle();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().screen, QStringLiteral("SingleChatViewController"));
    // Compared with whichever contact comes first, since the order of the rows isn't fixed by this
    // test.
    EXPECT_EQ(opened.first().id, list->listArray().front()->userId);
    EXPECT_EQ(opened.first().role, list->listArray().front()->userRole);
}

TEST_F(KefuAndBlackList, BlacklistRowTexts)
{
    struct Case {
        qint64 role;
        QString remark;
        QString name;
        QString role_text;
    } cases[] = {
        {0, "", "王老师", "老师"},
        {2, "子墨妈妈", "子墨妈妈", "学生"},
        {6, "", "星光", "机构"},
        {7, "", "客服", ""},
    };
    // One cell serves all cases, as in a scrolling table, so text left from the case before would
    // show up. The last case must clear 机构 to an empty role.
    ContactsBlackListTableViewCell cell;
    for (const Case &c : cases) {
        auto user = std::make_shared<User>();
        user->userRole = c.role;
        // The student's real name differs from the remark, so the expected 子墨妈妈 can only have come
        // from the remark.
        user->name = c.role == 2 ? QStringLiteral("严子墨") : c.name;
        user->remarkName = c.remark;
        cell.setData(user);
        EXPECT_EQ(cell.nameLabel()->text(), c.name);
        EXPECT_EQ(cell.roleLabel()->text(), c.role_text);
    }
    // No user leaves the cell as it was.
    cell.setData(nullptr);
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("客服"));
}
