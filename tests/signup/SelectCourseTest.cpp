// The course choice against a scripted server: both tabs loading at once, the grouping and
// title order of all courses, the search by name, ticks in either tab and what "确定" hands
// over.
#include "signup/SignUpTestSupport.h"

#include "framework/NoDataCell.h"
#include "framework/SimpleSelectCell.h"
#include "kit/ZQSearchDisplayController.h"
#include "signup/AllCourseVC.h"
#include "signup/RecentSelectCourseVC.h"
#include "signup/SearchSignUpCourseHeper.h"
#include "signup/SelectCourseViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"

namespace {

using namespace signuptest;
using testsupport::RecordedRequest;
using testsupport::Reply;

// Both tabs ask this one path; the route in SetUp tells them apart by the "isAll" parameter alone.
const QString kOrgCoursesPath = QStringLiteral("/app/baoming/getOrgCourses.do");

// Both of these courses are in kAllCourses too. The piano course has room "A" here and "B" there,
// so the confirm test can tell which tab's record was handed over.
const char kRecentCourses[] = R"({"courseInfos": [
    {"orgCourseId": 1, "orgCourseNumber": "C1", "courseName": "钢琴启蒙班", "courseNamePinYin": "gangqinqimengban", "originPrice": 2400, "room": "A"},
    {"orgCourseId": 4, "orgCourseNumber": "C4", "courseName": "SAT写作", "courseNamePinYin": "satxiezuo", "originPrice": 99.9}]})";
// The odd records drive the cases below: C2, C3 and C5 have an empty, a numeric and a Chinese
// pinyin and land under "#"; "Aoshu" in mixed case becomes the title "AOSHU"; C6 and C7 have no
// "orgCourseId", so they cannot be told apart by id.
const char kAllCourses[] = R"({"courseInfos": [
    {"orgCourseId": 1, "orgCourseNumber": "C1", "courseName": "钢琴启蒙班", "courseNamePinYin": "gangqinqimengban", "originPrice": 2400, "room": "B"},
    {"orgCourseId": 2, "orgCourseNumber": "C2", "courseName": "口才表演", "courseNamePinYin": "", "originPrice": 1280},
    {"orgCourseId": 3, "orgCourseNumber": "C3", "courseName": "2026暑期集训", "courseNamePinYin": "2026", "originPrice": 0.1},
    {"orgCourseId": 4, "orgCourseNumber": "C4", "courseName": "SAT写作", "courseNamePinYin": "satxiezuo", "originPrice": 99.9},
    {"orgCourseId": 5, "orgCourseNumber": "C5", "courseName": "国画入门", "courseNamePinYin": "国画", "originPrice": 400},
    {"orgCourseNumber": "C6", "courseName": "试听体验课", "courseNamePinYin": "shitingtiyanke", "originPrice": 0},
    {"orgCourseNumber": "C7", "courseName": "周末托管", "courseNamePinYin": "zhoumotuoguan"},
    {"orgCourseId": 8, "orgCourseNumber": "C8", "courseName": "奥数", "courseNamePinYin": "Aoshu", "originPrice": 300}]})";

class SelectCourseTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        hostInTabBar();
        // The handler reads the two fail flags when a request arrives, not when the route is set
        // up, so a test may change them at any point before it opens the screen.
        server.route("POST", kOrgCoursesPath, [this](const RecordedRequest &r) {
            const bool all = paramOf(r, QStringLiteral("isAll")) == u"1";
            if (all ? failAll : failRecent)
                return Reply::json(failAnswer(500, QStringLiteral("维护中")));
            return Reply::json(okAnswer(all ? kAllCourses : kRecentCourses));
        });
    }

    // Returns once the server has received both tabs' requests. The answers may still be on their
    // way, so callers wait for courseArray() or a toast before they look at rows.
    SelectCourseViewController *openChoice()
    {
        auto *choice = new SelectCourseViewController;
        choice->setConfirmAction([this](const QList<sys::Value> &lines) {
            ++confirmed;
            handed = lines;
        });
        // The count so far is the base, because a test may open the screen more than once. One
        // request from each tab makes exactly two more.
        const int before = server.requestCount(kOrgCoursesPath);
        open(choice);
        EXPECT_TRUE(
            until([this, before] { return server.requestCount(kOrgCoursesPath) == before + 2; }));
        return choice;
    }
    // Asks the data source for each row instead of reading the cells on screen, so rows scrolled
    // out of view count too. A cell of another type gives an empty name, which then fails the
    // comparison.
    QStringList rowNames(ui::TableView *table, int section)
    {
        QStringList names;
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            auto *cell
                = qobject_cast<SimpleSelectCell *>(keep(table->dataSource()->cellForRowAtIndexPath(
                    table, ui::IndexPath::forRow(row, section))));
            names << (cell ? cell->nameLbl()->text() : QString());
        }
        return names;
    }

    bool failRecent = false;
    bool failAll = false;
    // Counts the calls of the confirm action, so that a second call or an unwanted one shows;
    // `handed` keeps the lines of the latest call.
    int confirmed = 0;
    QList<sys::Value> handed;
};

TEST(SelectCourseTitlesTest, PicturesFirstOtherLastTheRestInOrder)
{
    // The second case shows the whole rule: the picture name comes first, "AOSHU" goes before "Z",
    // and "#" moves to the end, although plain string order would put "#" ahead of the letters. A
    // lone "#" and an empty list come back unchanged.
    const struct {
        QStringList titles;
        QStringList sorted;
    } cases[] = {
        {{"#", "B", "A"}, {"A", "B", "#"}},
        {{"Z", "ic_search.png", "#", "AOSHU"}, {"ic_search.png", "AOSHU", "Z", "#"}},
        {{"#"}, {"#"}},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AllCourseVC::sortedTitles(c.titles), c.sorted) << qPrintable(c.titles.join(','));
}

TEST_F(SelectCourseTest, AllCoursesAreGroupedByPinyinWithOtherLast)
{
    SelectCourseViewController *choice = openChoice();
    AllCourseVC *all = choice->vcAllCourse();
    ASSERT_TRUE(until([all] { return all->courseArray() != nullptr; }));
    // Titles are the whole pinyin in capitals, not its first letter. The eight courses give five
    // titles of their own, and the three without Latin pinyin share "#".
    EXPECT_EQ(all->titles(),
        QStringList(
            {"AOSHU", "GANGQINQIMENGBAN", "SATXIEZUO", "SHITINGTIYANKE", "ZHOUMOTUOGUAN", "#"}));
    ui::TableView *table = all->baTableView();
    EXPECT_EQ(table->numberOfSections(), 6);
    // Inside "#" the rows keep the server's order: C2, C3, C5.
    EXPECT_EQ(rowNames(table, 5), QStringList({"口才表演", "2026暑期集训", "国画入门"}));
    // The index beside the table has the same entries as the sections, so an index position is
    // also a section number, as the next check shows for "#" at 5.
    EXPECT_EQ(all->sectionIndexTitlesForTableView(table), all->titles());
    EXPECT_EQ(all->sectionForSectionIndexTitle(table, QStringLiteral("#"), 5), 5);
    EXPECT_EQ(all->courseNameArray().size(), 8);
    EXPECT_EQ(choice->title(), QStringLiteral("选择报名课程"));
    screenshot(QStringLiteral("select_course_recent"));
    ui::test::tap(choice->allCourseButton());
    settle();
    EXPECT_FALSE(all->view()->isHidden());
    EXPECT_TRUE(choice->vcRecentSelecteCourse()->view()->isHidden());
    screenshot(QStringLiteral("select_course_all"));
}

TEST_F(SelectCourseTest, SearchFindsNamesInEitherCaseAndTicksWhatIsPicked)
{
    SelectCourseViewController *choice = openChoice();
    AllCourseVC *all = choice->vcAllCourse();
    ASSERT_TRUE(until([all] { return all->courseArray() != nullptr; }));
    // Each search must give exactly these names. Letters match in either case and a part of the
    // name is enough; an empty text finds nothing instead of listing all the courses.
    const struct {
        const char *text;
        QStringList found;
    } cases[] = {
        {"sat", {"SAT写作"}},
        {"SAT", {"SAT写作"}},
        {"写作", {"SAT写作"}},
        {"启蒙", {"钢琴启蒙班"}},
        {"班", {"钢琴启蒙班"}},
        {"2026", {"2026暑期集训"}},
        {"课", {"试听体验课"}},
        {"zzz", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        QStringList names;
        for (const sys::Value &course : all->searchListWithStr(QString::fromUtf8(c.text)))
            names << course["courseName"].toString();
        EXPECT_EQ(names, c.found) << c.text;
    }

    // No match: one row, 400 high, that takes no touches.
    ui::test::tap(choice->allCourseButton());
    all->showSearchBarAction();
    ui::test::advance(0.3);
    EXPECT_EQ(all->searchController()->searchBar()->placeholder(), QStringLiteral("搜索课程名称"));
    // The loop above called the search itself; here the text goes in through the search field, so
    // the path from the field to the helper's result table is tested as well.
    all->searchController()->searchBar()->searchField()->insertText(QStringLiteral("zzz"));
    ui::test::layoutAll();
    settle();
    SearchSignUpCourseHeper *helper = all->searchCourseHelper();
    ui::TableView *results = helper->tableView();
    ASSERT_TRUE(results);
    EXPECT_TRUE(helper->searchList().isEmpty());
    // The search list is empty, yet the table reports one row, which holds the NoDataCell. Code
    // that reads the list by row number has to allow for this.
    EXPECT_EQ(results->numberOfRowsInSection(0), 1);
    EXPECT_EQ(helper->heightForRowAtIndexPath(results, ui::IndexPath::forRow(0, 0)), 400);
    EXPECT_TRUE(qobject_cast<NoDataCell *>(
        keep(helper->cellForRowAtIndexPath(results, ui::IndexPath::forRow(0, 0)))));
    // An invalid index path from willSelect refuses the selection, so the placeholder row cannot
    // lead to a course that does not exist.
    EXPECT_FALSE(helper->willSelectRowAtIndexPath(results, ui::IndexPath::forRow(0, 0)).isValid());
    screenshot(QStringLiteral("select_course_search_empty"));

    // A pick ticks the course and ends the search; picking it again leaves it ticked.
    for (int pick = 0; pick < 2; ++pick) {
        if (pick > 0) {
            all->showSearchBarAction();
            settle();
        }
        results = helper->tableView();
        ASSERT_TRUE(results);
        // The results are handed to the helper directly, without typing. "sat" finds one course,
        // so row 0 is SAT写作, whose id 4 is the key looked for below.
        helper->reloadWithSearchList(all->searchListWithStr(QStringLiteral("sat")));
        helper->didSelectRowAtIndexPath(results, ui::IndexPath::forRow(0, 0));
        settle();
        // The pick must close the search bar by itself; the second round opens it again for a new
        // search.
        EXPECT_FALSE(all->isShowSearchBar());
        EXPECT_TRUE(all->dicCourseSelected()->contains(QStringLiteral("4")));
    }
    // Two picks leave one entry: the second neither adds another nor works as a toggle, unlike a
    // tap on a row of the recent tab in the next test.
    EXPECT_EQ(all->dicCourseSelected()->count(), 1);
}

TEST_F(SelectCourseTest, ConfirmHandsEachTickedCourseOnceAsANewLine)
{
    SelectCourseViewController *choice = openChoice();
    RecentSelectCourseVC *recent = choice->vcRecentSelecteCourse();
    AllCourseVC *all = choice->vcAllCourse();
    // Both lists have to be there first, since the rows ticked below come from both tabs.
    ASSERT_TRUE(until([all, recent] { return all->courseArray() && recent->courseArray(); }));
    ui::TableView *recentTable = recent->tableView();
    // The piano course in both tabs, SAT ticked and unticked in the recent one.
    recent->didSelectRowAtIndexPath(recentTable, ui::IndexPath::forRow(0, 0));
    recent->didSelectRowAtIndexPath(recentTable, ui::IndexPath::forRow(1, 0));
    recent->didSelectRowAtIndexPath(recentTable, ui::IndexPath::forRow(1, 0));
    ui::TableView *table = all->baTableView();
    // A title's position is its section number. The piano title is second, so its course is row 0
    // of section 1.
    const int piano = int(all->titles().indexOf(QStringLiteral("GANGQINQIMENGBAN")));
    all->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, piano));
    // The two courses without an id tick one by one.
    const int trial = int(all->titles().indexOf(QStringLiteral("SHITINGTIYANKE")));
    all->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, trial));
    settle();
    // The cells are fetched after the tick, so their pictures show the state the tick has left
    // behind.
    auto *trialRow = qobject_cast<SimpleSelectCell *>(
        keep(table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath::forRow(0, trial))));
    const int care = int(all->titles().indexOf(QStringLiteral("ZHOUMOTUOGUAN")));
    auto *careRow = qobject_cast<SimpleSelectCell *>(
        keep(table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath::forRow(0, care))));
    // Compares the pixels of the row's picture with those of the named image, since the row is
    // asked for no ticked state of its own.
    const auto shows = [](SimpleSelectCell *row, const QString &name) {
        return row->selectImageView()->image().pixels() == ui::Image::named(name).pixels();
    };
    EXPECT_TRUE(shows(trialRow, SimpleSelectCell::kSelectedImage));
    // Neither course has an id. If both were kept under the same missing id, ticking the trial
    // course would show this one ticked too.
    EXPECT_TRUE(shows(careRow, SimpleSelectCell::kSelectImage));

    ui::test::tap(ui::test::findByText(QStringLiteral("确定")));
    ASSERT_TRUE(until([this, choice] { return top() != choice; }));
    EXPECT_EQ(confirmed, 1);
    // Four courses' worth of taps leave two lines: piano, ticked in both tabs, counts once; SAT
    // was unticked again; the trial course is the second.
    ASSERT_EQ(handed.size(), 2);
    QStringList names;
    for (const sys::Value &line : handed) {
        names << line["courseName"].toString();
        // A new line starts as one unit at 100 percent with nothing taken off, so its "payPrice"
        // is the list price: 2400 for piano and 0 for the trial course.
        EXPECT_EQ(line["count"].toInt(), 1);
        EXPECT_EQ(line["discount"].toInt(), 100);
        EXPECT_EQ(line["preferential"].toInt(), 0);
    }
    // Sorted before comparing, so the test does not depend on the order in which the lines are
    // handed over.
    names.sort();
    EXPECT_EQ(names, QStringList({"试听体验课", "钢琴启蒙班"}));
    for (const sys::Value &line : handed) {
        if (line["courseName"].toString() == u"钢琴启蒙班") {
            EXPECT_EQ(line["room"].toString(), QStringLiteral("B"));  // the all-course record
            EXPECT_EQ(line["payPrice"].toString(), QStringLiteral("2400"));
        } else {
            EXPECT_EQ(line["payPrice"].toString(), QStringLiteral("0"));
        }
    }

    // Nothing ticked: the screen only closes.
    confirmed = 0;
    // A newly opened screen starts without the ticks of the one before. Confirming it closes the
    // screen and leaves the action uncalled, so the caller gets no empty list.
    SelectCourseViewController *again = openChoice();
    again->confirmAction(nullptr);
    ASSERT_TRUE(until([this, again] { return top() != again; }));
    EXPECT_EQ(confirmed, 0);
}

TEST_F(SelectCourseTest, AFailedTabSaysWhyWhileTheOtherWorks)
{
    for (const bool recentFails : {true, false}) {
        SCOPED_TRACE(recentFails);
        // Set before openChoice(), because the requests go out as the screen opens and the route
        // decides then.
        failRecent = recentFails;
        failAll = !recentFails;
        SelectCourseViewController *choice = openChoice();
        RecentSelectCourseVC *recent = choice->vcRecentSelecteCourse();
        AllCourseVC *all = choice->vcAllCourse();
        if (recentFails) {
            ASSERT_TRUE(until([recent] { return !toastOn(recent->view()).isEmpty(); }));
            // The toast is on the failing tab's own view and joins that tab's prefix to the reason
            // the server gave, 维护中.
            EXPECT_EQ(toastOn(recent->view()), QStringLiteral("获取最近选课列表失败：维护中"));
            ASSERT_TRUE(until([all] { return all->courseArray() != nullptr; }));
        } else {
            ASSERT_TRUE(until([all] { return !toastOn(all->view()).isEmpty(); }));
            EXPECT_EQ(toastOn(all->view()), QStringLiteral("获取全部课程列表失败：维护中"));
            ASSERT_TRUE(until([recent] { return recent->courseArray() != nullptr; }));
            EXPECT_EQ(recent->tableView()->numberOfRowsInSection(0), 2);
        }
        // Back to the root before the next round, so that the second screen opens from the same
        // place as the first.
        nav->popToRootViewController(false);
        settle();
        server.clearRequests();
    }
}

}  // namespace
