// The address book and its twins, the teacher and group lists: sections, titles and the index
// from the IM contacts, the name search, taps that open chats, the lists following contact
// changes, the pull-down spinner, and screenshots.
#include "contacts/ContactListTestSupport.h"

#include "contacts/ContactListTableViewCell.h"
#include "contacts/ContactListViewController.h"
#include "contacts/MyGroupsViewController.h"
#include "contacts/MyTeachersViewController.h"

#include "api/ZQContactInfoProtocol.h"
#include "framework/UIColorQMConstant.h"
#include "kit/ZQSearchDisplayController.h"
#include "ui/Label.h"
#include "ui/RefreshView.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"

#include <memory>

using namespace contactlisttest;

namespace {

// Unwraps each value through ContactListHelper::contactOf and keeps the list's order, so comparing
// the result with a QStringList checks the order of the contacts as well as which ones are there.
QStringList namesOf(const QList<sys::Value> &list)
{
    QStringList names;
    for (const sys::Value &element : list)
        names << ContactListHelper::contactOf(element)->getContactName();
    return names;
}

// Adds two helpers to the fixture: one drives the live search as a user would, the other reads a
// section's rows through the table's data source, so rows scrolled out of view are read too.
class ContactListScreen : public ContactListFixture {
protected:
    void search(SearchBaseViewController *screen, const QString &text)
    {
        screen->showSearchBarAction();
        // The clock is virtual, so whatever the opening search bar has scheduled for these 0.3
        // seconds runs only because of this step; the text goes in afterwards.
        ui::test::advance(0.3);
        screen->searchController()->searchBar()->searchField()->insertText(text);
        ui::test::layoutAll();
    }
    // The names in the rows of a section of the screen's table.
    static QStringList rowNames(ui::TableView *table, int section)
    {
        QStringList names;
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            // Asked of the data source directly, the row is nobody's until the table shows it.
            std::unique_ptr<ui::TableViewCell> owned(
                table->dataSource()->cellForRowAtIndexPath(table, {section, row}));
            auto *cell = qobject_cast<ContactListTableViewCell *>(owned.get());
            // A cell of another class adds an empty string instead of being skipped, so the
            // position in the result stays equal to the row number.
            names << (cell ? cell->nameLabel()->text() : QString());
        }
        return names;
    }
};

}  // namespace

// Two fixed sections come before the letter sections, while the index has a single picture entry
// for both. With the titles picture, AB, B and # there are therefore 2 + 3 = 5 sections.
TEST_F(ContactListScreen, StudentsFileUnderInitialsWithHashLastAndTheIndexSkipsTheFixedSections)
{
    addContact(200001, 2, QStringLiteral("Bob"), QStringLiteral("B"));
    // The digit, the Chinese character and the empty header of the next contacts are three ways to
    // end up under "#"; the two-letter "AB" further down keeps a title of its own.
    addContact(200002, 2, QStringLiteral("7号"), QStringLiteral("7"));
    addContact(200003, 2, QStringLiteral("张三"), QStringLiteral("张"));
    addContact(200004, 2, QStringLiteral("无名"), QString());
    addContact(200005, 2, QStringLiteral("Abby"), QStringLiteral("AB"));
    addContact(100002, 0, QStringLiteral("Tom"), QStringLiteral("T"));
    auto *screen = show(new ContactListViewController);

    EXPECT_EQ(screen->title(), QStringLiteral("联系人"));
    EXPECT_EQ(screen->titles(),
        (QStringList{QStringLiteral("ic_search.png"), QStringLiteral("AB"), QStringLiteral("B"),
            QStringLiteral("#")}));
    ui::TableView *table = screen->indexTableView();
    // The row reads below use section numbers up to 4, so a wrong count ends the test here.
    ASSERT_EQ(table->numberOfSections(), 5);
    EXPECT_EQ(
        rowNames(table, 0), (QStringList{QStringLiteral("我的老师"), QStringLiteral("群聊")}));
    EXPECT_EQ(rowNames(table, 1),
        (QStringList{QStringLiteral("系统通知"), QStringLiteral("Orbilo客服")}));
    EXPECT_EQ(rowNames(table, 2), QStringList{QStringLiteral("Abby")});
    EXPECT_EQ(rowNames(table, 3), QStringList{QStringLiteral("Bob")});
    // The rest in list order; the teacher is in no letter section.
    EXPECT_EQ(rowNames(table, 4).size(), 3);
    EXPECT_FALSE(rowNames(table, 4).contains(QStringLiteral("Tom")));

    // Pairs an index entry with the section it must jump to. The picture goes to section 0; a
    // later entry i goes to i + 1, because section 1 has no entry. "B" is entry 2 and lands on
    // section 3.
    struct Index {
        int index;
        int section;
    } indexes[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}};
    for (const Index &i : indexes) {
        EXPECT_EQ(
            screen->sectionForSectionIndexTitle(table, screen->titles().value(i.index), i.index),
            i.section);
    }
    EXPECT_EQ(table->sectionIndexView()->titles(), screen->titles());
    // Section sizes: a 22-point gap after the entries, 30-point letter headers.
    EXPECT_EQ(screen->heightForFooterInSection(table, 0), 22);
    EXPECT_EQ(screen->heightForHeaderInSection(table, 1), 0);
    EXPECT_EQ(screen->heightForHeaderInSection(table, 2), 30);
    // The caller owns a header view asked for directly, hence the unique_ptr. Section 3 shows
    // title 2, which is "B".
    std::unique_ptr<ui::View> header(screen->viewForHeaderInSection(table, 3));
    ASSERT_NE(header, nullptr);
    EXPECT_NE(ui::test::findByText(QStringLiteral("B"), header.get()), nullptr);
}

// Plain character order would give "#", "A", "AB", "Z", "ic_search.png", since "#" sorts before
// the capitals and a lower-case "i" after them. Both ends therefore depend on special handling,
// and only the letters between follow string order.
TEST_F(ContactListScreen, SortedTitlesPutPicturesFirstAndHashLast)
{
    EXPECT_EQ(ContactListHelper::sortedTitles({QStringLiteral("#"), QStringLiteral("Z"),
                  QStringLiteral("ic_search.png"), QStringLiteral("AB"), QStringLiteral("A")}),
        (QStringList{QStringLiteral("ic_search.png"), QStringLiteral("A"), QStringLiteral("AB"),
            QStringLiteral("Z"), QStringLiteral("#")}));
}

// Both the query and the name are compared in lower case, and a match may sit anywhere in the
// name: "Tom" finds "ATOMIC", and "ab" finds "xaBy". An empty query finds nothing rather than
// everybody.
TEST_F(ContactListScreen, SearchMatchesLowerCasedNamesStudentsThenTeachersThenGroups)
{
    addContact(200001, 2, QStringLiteral("Abc"), QStringLiteral("A"));
    addContact(200002, 2, QStringLiteral("Zed"), QStringLiteral("Z"));
    addContact(100002, 0, QStringLiteral("ATOMIC"), QStringLiteral("A"));
    addContact(100003, 0, QStringLiteral("Tom"), QStringLiteral("T"));
    addGroup(300001, QStringLiteral("xaBy"), QStringLiteral("X"));
    auto *screen = show(new ContactListViewController, true);

    struct Case {
        QString text;
        QStringList found;
    } cases[] = {
        {"ab", {"Abc", "xaBy"}},
        {"Tom", {"ATOMIC", "Tom"}},
        {"tom", {"ATOMIC", "Tom"}},
        {"", {}},
        {"a", {"Abc", "ATOMIC", "xaBy"}},
        {"zhang", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesOf(screen->searchListWithStr(c.text)), c.found) << qPrintable(c.text);
    // One analytics event is expected per call, including the empty query and the one without a
    // match. The count is taken before the live search below, so that it covers just these direct
    // calls.
    EXPECT_EQ(searches(), int(std::size(cases)));

    // Typed into the live search, a group result opens the group chat and ends the search.
    search(screen, QStringLiteral("ab"));
    ui::TableView *results = screen->searchController()->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("contact-list-search-ab@2x.png")));
    // Row 0 is the student "Abc" and row 1 the group "xaBy", because students come before groups;
    // the chat must therefore open with the group's id, 300001.
    results->delegate()->didSelectRowAtIndexPath(results, {0, 1});
    settle();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().screen, QStringLiteral("GroupChatViewController"));
    EXPECT_EQ(opened.first().id, 300001);
    EXPECT_FALSE(screen->isShowSearchBar());
}

// The chat screens are replaced by the fixture's recording factories, so chat taps are checked
// through `opened`, while the two list screens are real and are checked by their class on top of
// the stack.
TEST_F(ContactListScreen, TapsOpenTheListsAndTheChats)
{
    addContact(200001, 2, QStringLiteral("Bob"), QStringLiteral("B"));
    auto *screen = show(new ContactListViewController);
    ui::TableView *table = screen->indexTableView();

    table->delegate()->didSelectRowAtIndexPath(table, {0, 0});
    settle();
    EXPECT_NE(qobject_cast<MyTeachersViewController *>(nav->topViewController()), nullptr);
    // Popped without animation, so that the next tap again starts from the address book as the top
    // screen.
    nav->popViewController(false);
    table->delegate()->didSelectRowAtIndexPath(table, {0, 1});
    settle();
    EXPECT_NE(qobject_cast<MyGroupsViewController *>(nav->topViewController()), nullptr);
    nav->popViewController(false);
    settle();

    // The three taps need no pop between them, as they go straight to the address book's table
    // delegate even when a chat already covers it.
    table->delegate()->didSelectRowAtIndexPath(table, {1, 0});
    table->delegate()->didSelectRowAtIndexPath(table, {1, 1});
    table->delegate()->didSelectRowAtIndexPath(table, {2, 0});
    settle();
    // Exactly three also shows that the earlier taps on the two lists opened no chat.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0).screen, QStringLiteral("AdminChatViewController"));
    EXPECT_EQ(opened.at(1).screen, QStringLiteral("SingleChatViewController"));
    EXPECT_EQ(opened.at(1).role, 7);
    EXPECT_EQ(opened.at(2).id, 200001);
    EXPECT_EQ(opened.at(2).role, 2);
}

TEST_F(ContactListScreen, SignedOutShowsOnlyTheFixedSectionsWithEmptyNames)
{
    addContact(200001, 2, QStringLiteral("Bob"), QStringLiteral("B"));
    // The logout comes before the screen is made, so its first read already happens signed out.
    // Bob is still in the store and must not show up.
    IMEnvironment::shareInstance()->logout();
    auto *screen = show(new ContactListViewController);
    EXPECT_EQ(screen->titles(), QStringList{QStringLiteral("ic_search.png")});
    EXPECT_TRUE(screen->studentList().isEmpty());
    ui::TableView *table = screen->indexTableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    // Both rows of the second fixed section stay in place signed out; they just lose their names.
    EXPECT_EQ(rowNames(table, 1), (QStringList{QString(), QString()}));
}

TEST_F(ContactListScreen, ContactChangesReloadTheListsAndThePullDownSpinsTwoSeconds)
{
    addContact(200001, 2, QStringLiteral("Bob"), QStringLiteral("B"));
    auto *screen = show(new ContactListViewController);
    ASSERT_EQ(screen->studentList().size(), 1);
    addContact(200002, 2, QStringLiteral("Amy"), QStringLiteral("A"));
    // addContact writes straight to the store, so the test itself announces the change; settle()
    // then lets the reload finish.
    facade->imService()->notifyContactChanged();
    settle();
    EXPECT_EQ(screen->studentList().size(), 2);

    ui::RefreshHeader *header = screen->refreshHeader();
    ASSERT_NE(header, nullptr);
    header->beginRefreshing();
    // settle() is not used here because it moves the clock by 0.5 seconds: with the 1.9 below that
    // would make 2.4, past the two-second spin. Waiting and processing events finishes the reads
    // without moving the clock, so at 1.9 it is time alone that keeps the spinner turning.
    sys::ConcurrentQueue::global().waitForDone();
    testsupport::processEvents();
    ui::test::advance(1.9);
    EXPECT_TRUE(header->isRefreshing());
    // Brings the total to 2.1 seconds, just past the end of the spin.
    ui::test::advance(0.2);
    EXPECT_FALSE(header->isRefreshing());
    // The reload replaces the list; Bob and Amy are not added a second time.
    EXPECT_EQ(screen->studentList().size(), 2);
}

TEST_F(ContactListScreen, ScreenshotOfOnlineOfflineAndHashStudents)
{
    const char *names[] = {"安然", "白雪", "曹操", "陈晨", "丁丁", "范冰", "高飞", "韩梅"};
    const char *headers[] = {"A", "B", "C", "C", "D", "F", "G", "H"};
    // Students 1, 4 and 7 are offline, as i % 3 is 1 for them, so the picture mixes both states.
    // The two "C" students share one section.
    for (int i = 0; i < 8; ++i) {
        addContact(200001 + i, 2, QString::fromUtf8(names[i]), QString::fromLatin1(headers[i]),
            i % 3 == 1 ? 0 : 1);
    }
    addContact(200020, 2, QStringLiteral("7号学员"), QStringLiteral("7"), 0);
    auto *screen = show(new ContactListViewController);
    ASSERT_EQ(screen->titles().last(), QStringLiteral("#"));
    // Section 3 is the second letter section, "B", after the two fixed ones and "A". Its student
    // has i = 1 and is offline, which is why the name must be gray.
    std::unique_ptr<ui::TableViewCell> row(
        screen->indexTableView()->dataSource()->cellForRowAtIndexPath(
            screen->indexTableView(), {3, 0}));
    auto *offline = qobject_cast<ContactListTableViewCell *>(row.get());
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->nameLabel()->text(), QStringLiteral("白雪"));
    EXPECT_EQ(offline->nameLabel()->textColor(), UIColorQMConstant::zq_gray_400());
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("contact-list@2x.png")));
}

// This list has neither fixed sections nor a picture entry, so an index entry and its section have
// the same number: "B" is 1 in both.
TEST_F(ContactListScreen, TeacherListTitlesSearchAndChat)
{
    addContact(100002, 0, QStringLiteral("Bill"), QStringLiteral("B"));
    addContact(100003, 0, QStringLiteral("5号老师"), QStringLiteral("5"));
    addContact(100004, 0, QStringLiteral("ATOMIC"), QStringLiteral("A"), 0);
    addContact(100005, 0, QStringLiteral("Tom"), QStringLiteral("T"));
    // A student whose name also contains "tom"; the teacher search below must leave this contact
    // out.
    addContact(200001, 2, QStringLiteral("Tommy"), QStringLiteral("T"));
    auto *screen = show(new MyTeachersViewController);
    EXPECT_EQ(screen->title(), QStringLiteral("我的老师"));
    EXPECT_EQ(screen->titles(),
        (QStringList{
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("T"), QStringLiteral("#")}));
    ui::TableView *table = screen->indexTableView();
    EXPECT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->dataSource()->sectionForSectionIndexTitle(table, QStringLiteral("B"), 1), 1);
    // The background view carries the empty-list label, so it must be absent while there are
    // teachers.
    EXPECT_EQ(table->backgroundView(), nullptr);
    EXPECT_EQ(namesOf(screen->searchListWithStr(QStringLiteral("tom"))),
        (QStringList{QStringLiteral("ATOMIC"), QStringLiteral("Tom")}));
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("my-teachers@2x.png")));

    search(screen, QStringLiteral("Tom"));
    ui::TableView *results = screen->searchController()->searchResultsTableView();
    // Row 1 of the results is "Tom", after "ATOMIC", which gives the id 100005 expected below.
    results->delegate()->didSelectRowAtIndexPath(results, {0, 1});
    // A row past the section's end only logs.
    table->delegate()->didSelectRowAtIndexPath(table, {0, 5});
    settle();
    // Still one chat: section 0 holds just "ATOMIC", so the tap on row 5 has opened nothing.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().id, 100005);
    EXPECT_EQ(opened.first().role, 0);
}

TEST_F(ContactListScreen, EmptyTwinsSayTheyHaveNothing)
{
    struct Case {
        // A factory rather than a finished screen, so that each screen is created in its own pass,
        // after the previous one has been torn down.
        std::function<MyContactsViewController *()> make;
        QString text;
        QString shot;
    } cases[] = {
        {[] { return new MyTeachersViewController; }, "暂无老师", "my-teachers-empty@2x.png"},
        {[] { return new MyGroupsViewController; }, "暂无群组", "my-groups-empty@2x.png"},
    };
    for (const Case &c : cases) {
        MyContactsViewController *screen = show(c.make());
        EXPECT_EQ(screen->indexTableView()->numberOfSections(), 0);
        EXPECT_TRUE(screen->indexTableView()
                        ->dataSource()
                        ->sectionIndexTitlesForTableView(screen->indexTableView())
                        .isEmpty());
        auto *empty = qobject_cast<ui::Label *>(screen->indexTableView()->backgroundView());
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->text(), c.text);
        ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(c.shot)));
        // show() overwrites `nav`, and TearDown deletes just the stack it points to then, so each
        // pass deletes its own. The window lets go of the root first; the QPointer turns null on
        // deletion, which keeps the later delete in TearDown harmless.
        window->setRootViewController(nullptr);
        delete nav.data();
        settle();
    }
}

// The list follows the owner's memberships rather than the stored groups: the test removes just
// the membership row, and the group must vanish together with its letter.
TEST_F(ContactListScreen, GroupListFollowsGroupsLeftElsewhere)
{
    addGroup(300001, QStringLiteral("钢琴启蒙班家长群"), QStringLiteral("G"), 2);
    addGroup(300002, QStringLiteral("美术提高班"), QStringLiteral("M"), 1);
    auto *screen = show(new MyGroupsViewController);
    EXPECT_EQ(screen->title(), QStringLiteral("群组"));
    // Each group files under its name's initial (it was read by no list, so every group went
    // under a lone "#"), newest join first.
    EXPECT_EQ(screen->titles(), (QStringList{QStringLiteral("G"), QStringLiteral("M")}));
    EXPECT_EQ(namesOf(screen->groupList()),
        (QStringList{QStringLiteral("钢琴启蒙班家长群"), QStringLiteral("美术提高班")}));
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("my-groups@2x.png")));

    storage().groupMemberDao()->deleteGroupMember(300001, *owner());
    facade->imService()->notifyContactChanged();
    settle();
    EXPECT_EQ(namesOf(screen->groupList()), QStringList{QStringLiteral("美术提高班")});
    EXPECT_EQ(screen->titles(), QStringList{QStringLiteral("M")});

    ui::TableView *table = screen->indexTableView();
    // With "G" gone, section 0 is now "M", so the same position that held the first group opens
    // 300002.
    table->delegate()->didSelectRowAtIndexPath(table, {0, 0});
    settle();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().screen, QStringLiteral("GroupChatViewController"));
    EXPECT_EQ(opened.first().id, 300002);
}
