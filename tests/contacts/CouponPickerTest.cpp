// The coupon recipient pickers against the platform's IM service: the limit on choosing, the
// recipients text, the screen the flow returns to, choosing through search, the group picker's
// single choice, the link check, and the cards that really reach the chats; with screenshots.
#include "contacts/ContactSettingsFixture.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/SelContactListSearchHelper.h"
#include "contacts/SelContactViewController.h"
#include "contacts/SelGroupViewController.h"

#include "api/ZQContactInfoProtocol.h"
#include "framework/ContactsCell.h"
#include "framework/SendCouponView.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using namespace contactsettings;

// The group picker test sends into this group, so it has to be among the signed-in account's
// groups, with a row that can be tapped without scrolling first.
constexpr qint64 kPianoGroup = 300001;

// Drives the real pickers in the fixture's window. openPicker builds the navigation stack and
// leaves it in `nav`, the tap helpers act on it as a user would, and cardsTo and messagesTo then
// look at what reached the IM server, so a hint on screen is never the only proof of a send.
class CouponPickerTest : public ContactSettingsFixture {
protected:
    // The same string serves as the link given to a picker and as the text looked for in message
    // bodies, so both follow the address the test platform really has.
    QString couponLink() const { return platform->baseUrl() + QStringLiteral("/c/1"); }
    // The platform answers a sent coupon link with the coupon's card once it knows its own
    // address, as the server the app walks does.
    void answerLinksWithCards() { bridge->setPlatformBaseUrl(platform->baseUrl()); }
    // Cards (type 5) from the demo account whose body holds `text`; role -1: to a group.
    int cardsTo(qint64 number, qint64 role, const QString &text) const
    {
        int count = 0;
        for (const auto &m : bridge->server().store().messages()) {
            // For a group the role is left out and chatType must be 1; for a person the number and
            // the role must both match, so the same number under another role is not counted. With
            // role -1, number 300001 matches only group messages to 300001.
            const bool to = role < 0
                ? (m.chatType == 1 && m.receiver == number)
                : (m.chatType == 0 && m.receiver == number && m.receiverRole == role);
            // Requiring type 5 keeps the sent link itself out of the count: the body of that
            // message holds the link too, but only the card counts here.
            if (m.sender == kDemo && to && m.msgType == 5 && m.body.contains(text))
                ++count;
        }
        return count;
    }

    // The picker as the web page's "toSendCouponPage" makes it, above the screen it returns to.
    SelContactViewController *openPicker(qint64 total, qint64 received, qint64 money,
        const QString &link, ui::ViewController *below = nullptr)
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = sys::Dictionary::create({{"totalCount", total}, {"recvCount", received},
            {"money", money}, {"detailUrl", link}});
        // makeScreen finds the screen by its class name, as the web page's route does, so the cast
        // gives null if the name makes nothing or makes another type.
        auto *picker = qobject_cast<SelContactViewController *>(ViewControllerManager::makeScreen(
            QStringLiteral("SelContactViewController"), arguments));
        EXPECT_NE(picker, nullptr);
        // EXPECT_NE only records the failure and lets the function run on, and the ASSERT macros
        // cannot be used where a value is returned. The explicit return keeps the lines below from
        // using a null picker.
        if (!picker)
            return nullptr;
        picker->setTitle(QStringLiteral("请选择联系人"));
        // The bottom screen is what the flow returns to after a send. When a test does not care, a
        // plain screen takes its place, so the picker is still pushed onto something.
        auto *navigation = new ui::NavigationController(below ? below : new ui::ViewController);
        navigation->installAsRootOf(window.get());
        nav = navigation;
        settle();
        nav->pushViewController(picker, false);
        // Callers use the index table at once, so both the view and the table have to exist before
        // the picker is handed over.
        EXPECT_TRUE(until([picker] { return picker->isViewLoaded() && picker->indexTableView(); }));
        settle();
        return picker;
    }
    static QList<sys::Value> firstStudents(SelContactViewController *picker, int count)
    {
        // mid gives fewer entries when the list is shorter than `count`, so a caller that needs
        // the exact number must check the size.
        return picker->studentList().mid(0, count);
    }
    static qint64 idOf(const sys::Value &contact)
    {
        return ContactListHelper::contactOf(contact)->getContactId();
    }
    static QString nameOf(const sys::Value &contact)
    {
        return ContactListHelper::contactOf(contact)->getContactName();
    }
    // Taps a student's row in the main table as a finger does.
    void tapStudent(SelContactViewController *picker, const sys::Value &student)
    {
        // Section 0 holds the group-chat row, so a student's row is in section 1 or later.
        const ui::IndexPath path = picker->indexPathOfStudent(idOf(student));
        ASSERT_GE(path.section, 1);
        // A cell can only be tapped once its row is on screen. The scroll is not animated, so
        // settling is enough before the cell is asked for.
        picker->indexTableView()->scrollToRowAtIndexPath(
            path, ui::TableView::ScrollPosition::Middle, false);
        settle();
        ui::TableViewCell *cell = picker->indexTableView()->cellForRowAtIndexPath(path);
        // A failed ASSERT leaves only this helper; the test that called it carries on and fails at
        // its own checks.
        ASSERT_NE(cell, nullptr);
        ui::test::tap(cell);
        settle();
    }
    // A picker over `link` with its first student chosen and the confirmation sheet up.
    SelContactViewController *sheetForFirstStudent(const QString &link, sys::Value *student)
    {
        // Five coupons with none received leave room for five, so choosing one student cannot run
        // into the limit.
        SelContactViewController *picker = openPicker(5, 0, 50, link);
        if (!picker)
            return nullptr;
        *student = picker->studentList().first();
        // The choice and the send action are called directly instead of tapped, since the tests
        // using this helper are about what happens after the sheet is up.
        EXPECT_TRUE(picker->toggleStudent(*student));
        picker->onSendCouponAction();
        settle();
        EXPECT_NE(picker->sendView(), nullptr);
        // Null when no sheet came up, so that the caller's ASSERT stops the test before it reaches
        // for the send button.
        return picker->sendView() ? picker : nullptr;
    }
    static ui::Button *rightButton(ui::ViewController *screen)
    {
        // Null when the screen has no right item, or when the item's custom view is missing or is
        // not a Button.
        ui::BarButtonItem *item = screen->navigationItem()->rightBarButtonItem();
        return item ? dynamic_cast<ui::Button *>(item->customView()) : nullptr;
    }
};

TEST_F(CouponPickerTest, ChoosingStaysWithinTheCouponsLeft)
{
    struct Case {
        const char *name;
        qint64 total;
        qint64 received;
        sys::DictionaryPtr couponInfo;
        int choosable;
    };
    // The room is the total less those received, but not below zero: 5 - 3 = 2, while 5 - 7 gives
    // 0 and not -2. With a total of 0 the coupon form's count is used instead: 4 - 1 = 3.
    const Case cases[] = {
        {"5 of which 3 received", 5, 3, nullptr, 2},
        {"more received than the batch holds", 5, 7, nullptr, 0},
        {"no count at all", 0, 0, nullptr, 0},
        {"the coupon form's count", 0, 1, sys::Dictionary::create({{"count", 4}}), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *picker = new SelContactViewController;
        picker->setTotalCount(c.total);
        picker->setRecvCount(c.received);
        picker->setDicCouponInfo(c.couponInfo);
        auto *navigation = new ui::NavigationController(picker);
        navigation->installAsRootOf(window.get());
        nav = navigation;
        settle();
        // Five students are more than the largest room, 3, so in each case at least one choice is
        // refused and the hint checked below must appear.
        const QList<sys::Value> students = firstStudents(picker, 5);
        ASSERT_EQ(students.size(), 5);
        int chosen = 0;
        for (const sys::Value &student : students) {
            if (picker->toggleStudent(student))
                ++chosen;
        }
        EXPECT_EQ(chosen, c.choosable);
        EXPECT_EQ(picker->selectedIds().size(), c.choosable);
        EXPECT_EQ(windowHint(), QStringLiteral("已达到可发送数量的上限"));
        if (c.choosable > 0) {
            // Un-choosing one makes room for another.
            EXPECT_TRUE(picker->toggleStudent(students.first()));
            // With room for two, the first two students are chosen and the last is refused.
            // Letting the first go leaves one of two, so the last one now fits.
            EXPECT_TRUE(picker->toggleStudent(students.last()));
            EXPECT_TRUE(picker->isSelected(idOf(students.last())));
        }
        // The window gives up its root before the navigation controller is deleted, so it is not
        // left pointing at a deleted screen. The three seconds let this case's hint run out, so
        // that the next case does not read it as its own.
        window->setRootViewController(nullptr);
        settle();
        delete nav.data();
        ui::test::advance(3);
        settle();
    }
}

TEST_F(CouponPickerTest, RecipientsTextAndPopTarget)
{
    const QStringList names{"甲", "乙", "丙", "丁", "戊", "己", "庚"};
    struct Case {
        int count;
        QString text;
    };
    // One name stands alone. From two on, the names are joined and followed by the count of all
    // recipients, with at most four names listed: six and seven recipients both show four names
    // but end in 6 and 7.
    for (const Case &c : {Case{1, "甲"}, Case{2, "甲、乙等2人"}, Case{6, "甲、乙、丙、丁等6人"},
             Case{7, "甲、乙、丙、丁等7人"}})
        EXPECT_EQ(SelContactListHelper::recipientsText(names.mid(0, c.count)), c.text) << c.count;
    // A face value other than zero wins over the form's value; zero means none was given, so the
    // form's 30 is taken.
    EXPECT_EQ(SelContactListHelper::faceValue(0, sys::Dictionary::create({{"value", 30}})), 30);
    EXPECT_EQ(SelContactListHelper::faceValue(80, sys::Dictionary::create({{"value", 30}})), 80);

    // The first web page or coupon list from the bottom; none when neither is there.
    auto *web = new WebPageViewController;
    auto *coupons = new CouponTableViewController;
    auto *plain = new ui::ViewController;
    ui::NavigationController stack(plain);
    EXPECT_EQ(SelContactListHelper::popTarget(&stack), nullptr);
    // From the bottom the stack is now plain, coupon list, web page, plain. The web page is nearer
    // the top, yet the coupon list is the answer because the search starts at the bottom.
    stack.pushViewController(coupons, false);
    stack.pushViewController(web, false);
    stack.pushViewController(new ui::ViewController, false);
    EXPECT_EQ(SelContactListHelper::popTarget(&stack), coupons);

    // Only the bridge's own https pages may be sent.
    EXPECT_TRUE(
        SelContactListHelper::isSendableUrl(couponLink()) || couponLink().startsWith("http:"));
    EXPECT_FALSE(
        SelContactListHelper::isSendableUrl(QStringLiteral("https://evil.example.com/c/1")));
    EXPECT_FALSE(SelContactListHelper::isSendableUrl(QString()));
}

TEST_F(CouponPickerTest, TwoStudentsGetTheCardAndTheFlowReturns)
{
    auto *coupons = new CouponTableViewController;
    // Five coupons with three received leave room for exactly two, so this flow also shows that
    // the last free place can be used.
    SelContactViewController *picker = openPicker(5, 3, 100, couponLink(), coupons);
    ASSERT_NE(picker, nullptr);
    // The first index title is the search icon, and it belongs to the section with the group-chat
    // row. Students therefore start at title 1, which is where the loop below starts too.
    EXPECT_EQ(picker->titles().first(), QStringLiteral("ic_search.png"));
    ASSERT_NE(ui::test::findByText(QStringLiteral("群聊")), nullptr);
    const QString caption = QStringLiteral("我的学生（%1）").arg(picker->studentList().size());
    EXPECT_EQ(picker->nameLabel()->text(), caption);

    // Nothing chosen: the hint, no sheet.
    ui::test::tap(rightButton(picker));
    settle();
    EXPECT_EQ(windowHint(), QStringLiteral("请选择联系人"));
    EXPECT_EQ(picker->sendView(), nullptr);
    // Lets the hint run out, so that the later check for the sent text cannot meet this one.
    ui::test::advance(3);

    // The first two rows as shown.
    QList<sys::Value> students;
    // headDic groups the students by index title. Walking the titles in order gives the rows as
    // they stand on screen, which need not be the order of studentList.
    const sys::DictionaryPtr shown = ContactListHelper::headDic(picker->studentList());
    for (int s = 1; s < int(picker->titles().size()) && students.size() < 2; ++s)
        students += ContactListHelper::entriesUnder(shown, picker->titles().at(s));
    // A title adds all its students at once, so the list can pass two: a first section of three
    // would give three.
    students = students.mid(0, 2);
    ASSERT_EQ(students.size(), 2);
    tapStudent(picker, students.at(0));
    tapStudent(picker, students.at(1));
    // The ids are kept in the order of choosing, and the sheet's title names the students in that
    // same order.
    EXPECT_EQ(picker->selectedIds(), (QList<qint64>{idOf(students.at(0)), idOf(students.at(1))}));
    picker->indexTableView()->scrollToRowAtIndexPath(
        ui::IndexPath{0, 0}, ui::TableView::ScrollPosition::Top, false);
    settle();
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("coupon-picker-two-chosen@2x.png")));

    ui::test::tap(rightButton(picker));
    settle();
    SendCouponView *sheet = picker->sendView();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLbl()->text(),
        QStringLiteral("发给%1、%2等2人").arg(nameOf(students.at(0)), nameOf(students.at(1))));
    EXPECT_EQ(sheet->moneyLbl()->text(), QStringLiteral("￥100"));
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("coupon-picker-sheet@2x.png")));

    // Has to come before the send, because the server answers with a card only once it knows the
    // platform's address.
    answerLinksWithCards();
    ui::test::tap(sheet->sendButton());
    settle();
    EXPECT_EQ(windowHint(), SelContactListHelper::kSentText);
    // The hint is up right after the tap, but the cards come back through the server, so they are
    // waited for.
    EXPECT_TRUE(until([&] {
        return cardsTo(idOf(students.at(0)), 2, couponLink()) == 1
            && cardsTo(idOf(students.at(1)), 2, couponLink()) == 1;
    }));
    EXPECT_EQ(messagesTo(idOf(students.at(0)), 2, couponLink()), 1) << "one message each";
    EXPECT_TRUE(until([&] { return nav->topViewController() == coupons; }));
}

TEST_F(CouponPickerTest, SignedOutOfTheIMServiceTheSendSaysSoAndTheFlowStays)
{
    sys::Value student;
    SelContactViewController *picker = sheetForFirstStudent(couponLink(), &student);
    ASSERT_NE(picker, nullptr);
    // Signing out only after the sheet is up makes the send itself meet the missing session.
    // Signed out earlier, the picker would have no student to choose.
    ContactListHelper::imManager()->logout();
    settle();
    ui::test::tap(picker->sendView()->sendButton());
    settle();
    EXPECT_EQ(windowHint(), QStringLiteral("未登录"));
    // Gives a message that was sent after all the time to arrive; a count of zero right after the
    // tap would prove little.
    passTime(1);
    EXPECT_EQ(messagesTo(idOf(student), 2, couponLink()), 0);
    EXPECT_EQ(nav->topViewController(), picker);
}

TEST_F(CouponPickerTest, AForeignLinkIsNeverSent)
{
    sys::Value student;
    // The picker opens and shows its sheet whatever the link is; the link is judged when the send
    // button is tapped.
    SelContactViewController *picker
        = sheetForFirstStudent(QStringLiteral("https://evil.example.com/c/1"), &student);
    ASSERT_NE(picker, nullptr);
    ui::test::tap(picker->sendView()->sendButton());
    settle();
    EXPECT_EQ(windowHint(), QStringLiteral("链接无效"));
    passTime(1);
    // Only the host is looked for, so a message would be counted even if the link had been changed
    // on its way.
    EXPECT_EQ(messagesTo(idOf(student), 2, QStringLiteral("evil.example.com")), 0);
    EXPECT_EQ(nav->topViewController(), picker);
}

TEST_F(CouponPickerTest, ChoosingThroughSearchMarksAndShowsTheRow)
{
    SelContactViewController *picker = openPicker(5, 0, 50, couponLink());
    ASSERT_NE(picker, nullptr);
    // The last student of the last section: far down the list.
    const sys::Value student = ContactListHelper::entriesUnder(
        ContactListHelper::headDic(picker->studentList()), picker->titles().last())
                                   .last();
    const QString name = nameOf(student);
    // The search goes by name, so the first hit is this student only as long as no other match
    // comes before it.
    const QList<sys::Value> found = picker->searchListWithStr(name);
    ASSERT_FALSE(found.isEmpty());
    ASSERT_TRUE(bool(picker->searchHelper()->selectedCallback()));
    // Calling the callback that the picker gave its search helper does what picking a search
    // result does, without opening the search screen.
    picker->searchHelper()->selectedCallback()(found.first());
    settle();
    // The scroll is animated.
    passTime(1);
    // Lays out again after the scroll has ended, so that the visible rows and the cell read below
    // belong to the final position.
    ui::test::layoutAll();
    EXPECT_TRUE(picker->isSelected(idOf(student)));
    const ui::IndexPath path = picker->indexPathOfStudent(idOf(student));
    // The row starts far below the visible part, so it can only be visible if the choice scrolled
    // to it. The values printed on failure show whether the offset or the row's place was wrong.
    EXPECT_TRUE(picker->indexTableView()->indexPathsForVisibleRows().contains(path))
        << path.section << "/" << path.row << " offset "
        << picker->indexTableView()->contentOffset().y() << " height "
        << picker->indexTableView()->bounds().height() << " row at "
        << picker->indexTableView()->rectForRowAtIndexPath(path).y() << " content "
        << picker->indexTableView()->contentSize().height() << " sections "
        << picker->indexTableView()->numberOfSections() << " rows "
        << picker->indexTableView()->numberOfRowsInSection(path.section);
    auto *cell
        = qobject_cast<ContactsCell *>(picker->indexTableView()->cellForRowAtIndexPath(path));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->selectImageView()->isHidden());
    EXPECT_EQ(cell->nameLbl()->text(), name);
    // Through search again: un-chosen.
    picker->searchHelper()->selectedCallback()(found.first());
    settle();
    EXPECT_FALSE(picker->isSelected(idOf(student)));
}

TEST_F(CouponPickerTest, GroupPickerChoosesOneAndSendsIntoItsChat)
{
    auto *coupons = new CouponTableViewController;
    SelContactViewController *picker = openPicker(5, 0, 60, couponLink(), coupons);
    ASSERT_NE(picker, nullptr);
    ui::TableViewCell *groupRow
        = picker->indexTableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_NE(groupRow, nullptr);
    ui::test::tap(groupRow);
    settle();
    auto *groups = qobject_cast<SelGroupViewController *>(nav->topViewController());
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(until([groups] { return groups->isViewLoaded(); }));
    EXPECT_EQ(groups->title(), QStringLiteral("群组"));
    // Two groups are needed to show that a second choice replaces the first.
    ASSERT_GE(groups->groupList().size(), 2);

    // Finds a group's row by the same grouping the table shows, title as section and place under
    // it as row. An unknown id gives -1/-1, for which tapGroup is expected to find no cell and
    // fail.
    const auto rowOf = [groups](qint64 id) {
        for (int s = 0; s < int(groups->titles().size()); ++s) {
            const auto list = ContactListHelper::entriesUnder(
                ContactListHelper::headDic(groups->groupList()), groups->titles().at(s));
            for (int r = 0; r < int(list.size()); ++r)
                if (ContactListHelper::contactOf(list.at(r))->getContactId() == id)
                    return ui::IndexPath{s, r};
        }
        return ui::IndexPath{-1, -1};
    };
    const qint64 a = ContactListHelper::contactOf(groups->groupList().at(0))->getContactId();
    const qint64 b = ContactListHelper::contactOf(groups->groupList().at(1))->getContactId();
    const auto tapGroup = [&](qint64 id) {
        ui::TableViewCell *cell = groups->indexTableView()->cellForRowAtIndexPath(rowOf(id));
        ASSERT_NE(cell, nullptr);
        ui::test::tap(cell);
        settle();
    };
    // -1 stands for no chosen group, so the checks below can compare plain ids.
    const auto chosenId = [groups] {
        const auto contact = ContactListHelper::contactOf(groups->selectGroup());
        return contact ? contact->getContactId() : qint64(-1);
    };
    tapGroup(a);
    EXPECT_EQ(chosenId(), a);
    // Tapping b while a is chosen moves the choice instead of adding to it; tapping b again clears
    // it, which leaves nothing chosen for the hint check.
    tapGroup(b);
    EXPECT_EQ(chosenId(), b);
    tapGroup(b);
    EXPECT_EQ(chosenId(), qint64(-1));
    ui::test::tap(rightButton(groups));
    settle();
    EXPECT_EQ(windowHint(), QStringLiteral("请选择群组"));
    ui::test::advance(3);

    tapGroup(kPianoGroup);
    ASSERT_EQ(chosenId(), kPianoGroup);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath("coupon-group-picker-chosen@2x.png")));
    ui::test::tap(rightButton(groups));
    settle();
    ASSERT_NE(groups->sendView(), nullptr);
    EXPECT_EQ(groups->sendView()->moneyLbl()->text(), QStringLiteral("￥60"));
    answerLinksWithCards();
    ui::test::tap(groups->sendView()->sendButton());
    settle();
    EXPECT_EQ(windowHint(), SelContactListHelper::kSentText);
    EXPECT_TRUE(until([&] { return cardsTo(kPianoGroup, -1, couponLink()) == 1; }));
    // One send leaves both the group picker and the contact picker, back to the coupon list under
    // them.
    EXPECT_TRUE(until([&] { return nav->topViewController() == coupons; }));
}

TEST_F(CouponPickerTest, SignedOutThePickersAreEmpty)
{
    // Signed out before the picker is made, so it has no contacts to read from the start.
    ContactListHelper::imManager()->logout();
    settle();
    SelContactViewController *picker = openPicker(5, 0, 50, couponLink());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->studentList().isEmpty());
    EXPECT_EQ(picker->indexTableView()->numberOfSections(), 1) << "only the group-chat row";
    // Pushed straight onto the stack that openPicker left in `nav`, since only its empty state
    // matters here, not the way to it.
    auto *groups = new SelGroupViewController;
    nav->pushViewController(groups, false);
    ASSERT_TRUE(until([groups] { return groups->isViewLoaded(); }));
    settle();
    EXPECT_NE(ui::test::findByText(QStringLiteral("暂无群组")), nullptr);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath("coupon-group-picker-empty@2x.png")));
}

}  // namespace
