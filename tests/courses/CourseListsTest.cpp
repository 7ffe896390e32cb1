// The three course lists: the fields of every page request after each sort, segment, filter
// and search step; a category's course-type sheet and the picker it opens; and the screens as
// drawn (the filter sheet, search results, both segments, a category).
#include "courses/ClassCourseViewController.h"
#include "courses/CourseAllList.h"
#include "courses/CourseFilterViewController.h"
#include "courses/CoursesByCategoryViewController.h"
#include "courses/CoursesTestSupport.h"
#include "courses/MicroCourseViewController.h"
#include "courses/SearchCourseHelper.h"
#include "courses/SelCourseTypeViewController.h"

#include "framework/UIColorQMConstant.h"
#include "kit/ZQSegmentedControl.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"

#include "api/ModelManager.h"
#include "api/TeacherCourseInfoModel.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QUrlQuery>

#include <map>

namespace coursetest {
namespace {

using ListFields = std::map<QString, QString>;
using ListStep = std::function<void(CourseBaseViewController *)>;

// The form fields compared for each list request. defaults() must give a value for every name
// here, because text() reads them with std::map::at(), which throws on a missing key.
const QStringList kListFields = {"next_cursor", "courseStatus", "subjectId", "lessonWay", "order",
    "orderBy", "key", "groupId", "courseType"};

// A new kind needs a case in open(), which would otherwise show a null screen, and its starting
// fields in defaults().
enum class ListKind { Class, Micro, Category };

// open() gives a loaded screen, bodies() returns what it sent, and text() turns sent and expected
// fields into strings to compare. Requests pile up in the server over a whole test, so a step's
// own requests are found by clearing the record or noting the count beforehand.
class CourseLists : public CourseFixture {
protected:
    CourseBaseViewController *open(ListKind kind)
    {
        CourseBaseViewController *screen = nullptr;
        switch (kind) {
        case ListKind::Class:
            screen = new ClassCourseViewController;
            break;
        case ListKind::Micro:
            screen = new MicroCourseViewController;
            break;
        case ListKind::Category:
            screen = CoursesByCategoryViewController::initWithCategoryId(QStringLiteral("7"));
            screen->setTitle(QStringLiteral("少儿"));
            break;
        }
        show(screen);
        // The count includes requests of screens opened earlier in the same test, so for a later
        // screen this may pass at once; waitLoaded() then does the waiting.
        EXPECT_TRUE(testsupport::waitUntil([this] { return server.requestCount(kListPath) >= 1; }));
        EXPECT_TRUE(waitLoaded(screen));
        return screen;
    }

    bool waitLoaded(CourseBaseViewController *screen)
    {
        // A list that has not begun its first load is not refreshing either, so the status must
        // also have left kStatusNone.
        const bool done = testsupport::waitUntil([screen] {
            return !screen->listData()->isOperation(kZQDataOpeRefresh)
                && screen->listData()->status() != ZQListData::kStatusNone;
        });
        waitForQuiet();
        return done;
    }

    // The nine list fields of each page request, from the `from`th on.
    std::vector<ListFields> bodies(size_t from) const
    {
        std::vector<ListFields> all;
        for (const testsupport::RecordedRequest &request : server.requests()) {
            // Requests to other paths are skipped, so `from` counts list requests only and fits a
            // size taken from an earlier bodies(0).
            if (request.path != kListPath)
                continue;
            ListFields fields;
            for (const QString &name : kListFields)
                fields[name] = request.formField(name);
            all.push_back(fields);
        }
        // `from` is capped at the number of requests, so a start past the end gives an empty
        // vector. With 3 requests, bodies(2) holds the last one and bodies(5) none.
        return std::vector<ListFields>(
            all.begin() + qsizetype(std::min(from, all.size())), all.end());
    }

    // "name=value&..." in the fields' order, readable in a failure.
    static std::string text(const ListFields &fields)
    {
        QStringList parts;
        for (const QString &name : kListFields)
            parts << name + u'=' + fields.at(name);
        return parts.join(u'&').toStdString();
    }

    // What a screen sends for its first page before anything is tapped. The base values are the
    // class list's. The micro list changes only the type; a category sets type and status to -1
    // and carries group 7, the id open() gives it.
    static ListFields defaults(ListKind kind)
    {
        ListFields f = {{"next_cursor", "1"}, {"courseStatus", "0"}, {"subjectId", "0"},
            {"lessonWay", "0"}, {"order", "0"}, {"orderBy", "0"}, {"key", ""}, {"groupId", "0"},
            {"courseType", "2"}};
        if (kind == ListKind::Micro)
            f["courseType"] = "4";
        if (kind == ListKind::Category) {
            f["courseType"] = "-1";
            f["courseStatus"] = "-1";
            f["groupId"] = "7";
        }
        return f;
    }

    // Steps receive the base type, and these casts narrow it to the screen a step needs. A step
    // paired with the wrong ListKind gets null.
    static ClassCourseViewController *asClass(CourseBaseViewController *s)
    {
        return qobject_cast<ClassCourseViewController *>(s);
    }
    static MicroCourseViewController *asMicro(CourseBaseViewController *s)
    {
        return qobject_cast<MicroCourseViewController *>(s);
    }
    // The type the class and micro lists have in common, so one set of search steps serves both.
    static SortedCourseListViewController *asSorted(CourseBaseViewController *s)
    {
        return qobject_cast<SortedCourseListViewController *>(s);
    }
    // The tab bar the type-4 list's buttons need around the navigation.
    ui::TabBarController *inTabs(ui::ViewController *screen)
    {
        auto *tabs = new ui::TabBarController;
        auto *navigation = new ui::NavigationController(screen);
        tabs->setViewControllers({navigation});
        tabs->installAsRootOf(window.get());
        // From here the fixture's nav is the navigation inside the tab bar, so a test's pops and
        // top-screen checks act there.
        nav = navigation;
        ui::test::layoutAll();
        ui::test::activate();
        settle();
        return tabs;
    }
};

TEST_F(CourseLists, EachStepSendsTheListFieldsOfItsScreen)
{
    // Takes a pointer to the getter, not a view, because no screen exists yet when the table of
    // cases is built. The getter is called on the screen the step is given.
    const auto classTap = [](ui::View *(ClassCourseViewController::*view)() const) {
        return [view](CourseBaseViewController *s) {
            ASSERT_TRUE(ui::test::tap((asClass(s)->*view)()));
        };
    };
    const auto microTap = [](ui::View *(MicroCourseViewController::*view)() const) {
        return [view](CourseBaseViewController *s) {
            ASSERT_TRUE(ui::test::tap((asMicro(s)->*view)()));
        };
    };
    // Hands the three choices straight to the sheet's confirm callback without pressing its
    // buttons; an empty string means nothing chosen. filterAction() has to come first, so that
    // there is a sheet to take the callback from.
    const auto filter = [](const QString &status, const QString &subject, const QString &way) {
        return [status, subject, way](CourseBaseViewController *s) {
            ClassCourseViewController *list = asClass(s);
            list->filterAction();
            ASSERT_TRUE(list->vcCourseFilter());
            list->vcCourseFilter()->confirmAction()(status, subject, way);
        };
    };
    // Opens the search only if its bar is not showing, so type steps in a row continue one search,
    // as in the case that types 钢, clears it and types 钢琴.
    const auto type = [](const QString &text) {
        return [text](CourseBaseViewController *s) {
            SortedCourseListViewController *list = asSorted(s);
            if (!list->isShowSearchBar())
                list->searchCourseAction();
            typeInSearch(list, text);
        };
    };
    const ListStep endSearch = [](CourseBaseViewController *s) { asSorted(s)->endSearch(); };
    // segmentSelectedChanged() takes no argument, so the new index has to be in place before it is
    // called.
    const ListStep segment = [](CourseBaseViewController *s) {
        asMicro(s)->segment()->setSelectedSegmentIndex(1);
        asMicro(s)->segmentSelectedChanged();
    };

    // The sort cases show how a tap works. Start time is the order in force at first, so its first
    // tap flips order from 0 to 1 and the second flips it back. Enrolment is a new order: the
    // first tap sets orderBy 1 with order 0, and only the second flips order to 1. On the micro
    // list a second enrolment tap sends order 0 again.
    const struct {
        const char *name;
        ListKind kind;
        // Entry i of sent belongs to steps[i], so the two lists must be equally long.
        std::vector<ListStep> steps;
        // Each step's request, as changes of the screen's defaults; {} where a step sends none.
        std::vector<std::optional<ListFields>> sent;
    } cases[] = {
        {"class start time twice", ListKind::Class,
            {classTap(&ClassCourseViewController::startTimeView),
                classTap(&ClassCourseViewController::startTimeView)},
            {ListFields{{"orderBy", "0"}, {"order", "1"}},
                ListFields{{"orderBy", "0"}, {"order", "0"}}}},
        {"class enrolment twice", ListKind::Class,
            {classTap(&ClassCourseViewController::enrollView),
                classTap(&ClassCourseViewController::enrollView)},
            {ListFields{{"orderBy", "1"}, {"order", "0"}},
                ListFields{{"orderBy", "1"}, {"order", "1"}}}},
        {"class remaining places", ListKind::Class,
            {classTap(&ClassCourseViewController::remainingPlacesView)},
            {ListFields{{"orderBy", "2"}, {"order", "0"}}}},
        {"class filter one, three, none", ListKind::Class,
            {filter("2", QString(), QString()), filter("3", "12", "4"),
                filter(QString(), QString(), QString())},
            {ListFields{{"courseStatus", "2"}},
                ListFields{{"courseStatus", "3"}, {"subjectId", "12"}, {"lessonWay", "4"}},
                std::nullopt}},
        {"class search typed, cleared, ended", ListKind::Class,
            {type("钢"), type(""), type("钢琴"), endSearch},
            {ListFields{{"key", "钢"}}, std::nullopt, ListFields{{"key", "钢琴"}},
                ListFields{{"key", ""}}}},
        // The search looks among all class courses; the filter is back once it ends.
        {"class filter kept out of a search", ListKind::Class,
            {filter("2", "12", "4"), type("钢琴"), endSearch},
            {ListFields{{"courseStatus", "2"}, {"subjectId", "12"}, {"lessonWay", "4"}},
                ListFields{
                    {"courseStatus", "0"}, {"subjectId", "0"}, {"lessonWay", "0"}, {"key", "钢琴"}},
                ListFields{
                    {"courseStatus", "2"}, {"subjectId", "12"}, {"lessonWay", "4"}, {"key", ""}}}},
        {"micro start time twice, then taken down", ListKind::Micro,
            {microTap(&MicroCourseViewController::startTimeView),
                microTap(&MicroCourseViewController::startTimeView), segment},
            {ListFields{{"order", "1"}}, ListFields{{"order", "0"}},
                ListFields{{"courseStatus", "1"}}}},
        {"micro enrolment twice", ListKind::Micro,
            {microTap(&MicroCourseViewController::enrollView),
                microTap(&MicroCourseViewController::enrollView)},
            {ListFields{{"orderBy", "1"}, {"order", "0"}},
                ListFields{{"orderBy", "1"}, {"order", "0"}}}},
        {"micro search then end", ListKind::Micro, {type("英语"), endSearch},
            {ListFields{{"key", "英语"}}, ListFields{{"key", ""}}}},
        {"category", ListKind::Category, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of the case before, so that bodies(0) holds just the one that opening
        // this screen sends.
        server.clearRequests();
        CourseBaseViewController *screen = open(c.kind);
        ASSERT_EQ(bodies(0).size(), 1u);
        EXPECT_EQ(text(bodies(0).front()), text(defaults(c.kind)));
        // Changes add up over the steps of a case. With the filter, courseStatus starts at 0,
        // becomes 2 after the first step, and then 3 together with subject 12 and way 4. A field
        // no step names must keep its default throughout.
        ListFields expected = defaults(c.kind);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            // Marks where this step's requests begin; bodies(before) then leaves out those of
            // earlier steps.
            const size_t before = bodies(0).size();
            c.steps[i](screen);
            settle();
            waitLoaded(screen);
            const std::vector<ListFields> now = bodies(before);
            // A step marked as sending nothing must not cause even one request, and it leaves
            // expected as it was for the next step.
            if (!c.sent[i]) {
                EXPECT_TRUE(now.empty());
                continue;
            }
            for (const auto &[name, value] : *c.sent[i])
                expected[name] = value;
            ASSERT_FALSE(now.empty());
            // Compares the step's last request, so a step may send several as long as the final
            // one carries the right fields.
            EXPECT_EQ(text(now.back()), text(expected));
        }
        // The next case opens a screen of its own, so nav is cleared and not left pointing at the
        // navigation that is removed here.
        nav = nullptr;
        window->setRootViewController(nullptr);
        settle();
    }
}

// The order the list is in shows on the sort bar: its caption in orange, start time at first.
TEST_F(CourseLists, TheActiveSortIsMarked)
{
    // Returns on the first pass, so this is the colour of the first label under the item. An item
    // without a label gives a default Color.
    const auto captionColour = [](ui::View *item) {
        for (ui::Label *label : item->findChildren<ui::Label *>())
            return label->textColor();
        return ui::Color();
    };
    const ui::Color active = UIColorQMConstant::zq_orange();
    CourseBaseViewController *screen = open(ListKind::Class);
    ClassCourseViewController *list = asClass(screen);
    ASSERT_TRUE(list);
    EXPECT_EQ(captionColour(list->startTimeView()), active);
    EXPECT_NE(captionColour(list->enrollView()), active);
    // Start time is tapped last because it is marked from the beginning; its tap only proves
    // something after the other two have taken the mark away.
    for (ui::View *tapped :
        {list->enrollView(), list->remainingPlacesView(), list->startTimeView()}) {
        ASSERT_TRUE(ui::test::tap(tapped));
        settle();
        waitLoaded(screen);
        int marked = 0;
        // The filter item is counted too, though it is no sort. One orange caption in all,
        // together with the check that the tapped one is orange, means that no other item is
        // marked.
        for (ui::View *item : {list->startTimeView(), list->enrollView(),
                 list->remainingPlacesView(), list->filterView()})
            marked += captionColour(item) == active ? 1 : 0;
        EXPECT_EQ(marked, 1);
        EXPECT_EQ(captionColour(tapped), active);
    }
    ASSERT_TRUE(ui::test::tap(list->enrollView()));
    settle();
    waitLoaded(screen);
    screenshot(QStringLiteral("courses_class_sorted_by_enrolment"));
}

TEST_F(CourseLists, ACategorysTypeSheetOpensThePickerOfTheChosenType)
{
    std::vector<std::pair<qint64, QString>> opened;
    // Puts an empty screen in place of the add-course one and notes the type and category id it
    // was asked for. Missing options are noted as an empty id, which fails the comparison with 7.
    ViewControllerManager::setScreenFactory(CoursesByCategoryViewController::kAddCourseScreen,
        [&opened](const ViewControllerManager::ScreenArguments &a) {
            opened.emplace_back(a.type,
                a.options ? a.options->value(QStringLiteral("categoryId")).toString() : QString());
            return new ui::ViewController;
        });
    // Row 0 opens type 4 and row 1 type 2. Without the white list row 0 is hidden, while row 1
    // keeps both its index and its type.
    const struct {
        bool whiteListed;
        int row;
        qint64 type;  // 0: the row is not shown
    } cases[] = {{true, 0, 4}, {true, 1, 2}, {false, 0, 0}, {false, 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.whiteListed << " row " << c.row);
        // Set before the screen is opened, so the screen and its picker see the right value from
        // the start.
        setWhiteListed(c.whiteListed);
        opened.clear();
        auto *screen = static_cast<CoursesByCategoryViewController *>(open(ListKind::Category));
        ASSERT_TRUE(ui::test::tap(screen->addCourseButton()));
        settle();
        SelCourseTypeViewController *picker = screen->vcSelectCourseType();
        ASSERT_TRUE(picker);
        ui::TableView *rows = picker->tableView();
        // Two rows are reported in either case: the hidden one stays in the table with height 0,
        // so an index means the same type whether or not the other row shows.
        ASSERT_EQ(picker->numberOfRowsInSection(rows, 0), 2);
        const bool shown = picker->heightForRowAtIndexPath(rows, ui::IndexPath{0, c.row}) > 0;
        EXPECT_EQ(shown, c.type != 0);
        if (shown) {
            picker->didSelectRowAtIndexPath(rows, ui::IndexPath{0, c.row});
            settle();
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened.front(), std::make_pair(c.type, QStringLiteral("7")));
        } else {
            // A hidden row cannot be chosen, so the picker is cancelled instead. The check after
            // the branches thus covers both ways of closing the sheet.
            picker->cancelAction(nullptr);
            settle();
        }
        EXPECT_TRUE(testsupport::waitUntil([screen] { return !screen->vcSelectCourseType(); }))
            << "the picker lives only while its sheet is open";
        window->setRootViewController(nullptr);
        settle();
    }
    // The factory refers to the local `opened`, so it must not stay registered after the test
    // returns.
    ViewControllerManager::setScreenFactory(
        CoursesByCategoryViewController::kAddCourseScreen, nullptr);
}

TEST_F(CourseLists, TheTypeFourButtonsOpenTheHeldPagesOnlyInsideTheTabBar)
{
    // The two buttons take their page addresses from this shared model, so it is filled in before
    // any screen opens. The test keeps its own pointer to compare the opened pages with.
    auto info = std::make_shared<TeacherCourseInfoModel>();
    info->courseEditUrl = server.url().toString() + QStringLiteral("/web/org/course/edit");
    info->courseQRs = server.url().toString() + QStringLiteral("/web/org/course/qrcodes");
    ModelManager::defaultManager().setTeacherCourseInfoModel(info);
    auto *screen = static_cast<MicroCourseViewController *>(open(ListKind::Micro));
    // Outside the tab bar nothing opens.
    ASSERT_TRUE(ui::test::tap(screen->addCourseButton()));
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    window->setRootViewController(nullptr);
    settle();

    auto *inside = new MicroCourseViewController;
    inTabs(inside);
    // inTabs() does not wait for the list as open() does, so the wait is made here.
    ASSERT_TRUE(waitLoaded(inside));
    ASSERT_TRUE(inside->addCourseButton());
    ASSERT_TRUE(ui::test::tap(inside->addCourseButton()));
    // topUrl() gives this text while no web page is on top, so the address is compared only after
    // the page has opened.
    ASSERT_TRUE(testsupport::waitUntil([this] { return topUrl() != "<no web page>"; }));
    EXPECT_EQ(topUrl(), info->courseEditUrl);
    // Returns to the list for its other button. With the first page still on top, the next wait
    // would pass at once on the old address.
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(ui::test::tap(inside->showQRsButton()));
    ASSERT_TRUE(testsupport::waitUntil([this] { return topUrl() != "<no web page>"; }));
    EXPECT_EQ(topUrl(), info->courseQRs);
}

TEST_F(CourseLists, ScreensAsDrawn)
{
    QList<QByteArray> rows;
    // All four names contain 钢琴, and the search for that word further down waits for exactly 4
    // results.
    for (int i = 1; i <= 4; ++i)
        rows << course(i, 2, QStringLiteral("钢琴班课%1").arg(i), i == 2, i == 2 ? 5 : 0);
    serveCourses(rows);
    auto *classes = static_cast<ClassCourseViewController *>(open(ListKind::Class));
    screenshot(QStringLiteral("course-list-class@2x"));
    classes->filterAction();
    // Waits for group 1 to have more than one button, so the picture shows the sheet with its
    // choices filled in.
    ASSERT_TRUE(testsupport::waitUntil([classes] {
        return classes->vcCourseFilter() && classes->vcCourseFilter()->buttonsOfGroup(1).size() > 1;
    }));
    ui::test::finishAnimations();
    screenshot(QStringLiteral("course-list-class-filter@2x"));
    classes->vcCourseFilter()->confirmAction()(QString(), QString(), QString());
    ui::test::finishAnimations();
    settle();
    EXPECT_FALSE(classes->filterSheet()) << "confirming closes the sheet";

    // In the app the list sits in the tab bar, whose view the search strip covers.
    window->setRootViewController(nullptr);
    settle();
    // From here `classes` is a new screen inside the tab bar; the earlier one left with the
    // window's root and is not used again.
    classes = new ClassCourseViewController;
    inTabs(classes);
    ASSERT_TRUE(waitLoaded(classes));
    classes->searchCourseAction();
    typeInSearch(classes, QStringLiteral("钢琴"));
    waitLoaded(classes);
    ASSERT_TRUE(testsupport::waitUntil(
        [classes] { return classes->searchHelper()->searchList().size() == 4; }));
    ui::test::finishAnimations();
    screenshot(QStringLiteral("course-list-class-search@2x"));
    classes->endSearch();
    waitLoaded(classes);
    window->setRootViewController(nullptr);
    settle();

    serveCourses(
        {course(11, 4, QStringLiteral("英语微课")), course(12, 4, QStringLiteral("钢琴微课"))});
    auto *micro = static_cast<MicroCourseViewController *>(open(ListKind::Micro));
    screenshot(QStringLiteral("course-list-micro-onsale@2x"));
    // Must be in place before the segment changes, because that change loads the list again. One
    // course where there were two shows that the second load has arrived.
    serveCourses({course(13, 4, QStringLiteral("书法微课"))});
    micro->segment()->setSelectedSegmentIndex(1);
    micro->segmentSelectedChanged();
    waitLoaded(micro);
    ASSERT_EQ(micro->listData()->list()->count(), 1);
    screenshot(QStringLiteral("course-list-micro-offshelf@2x"));
    window->setRootViewController(nullptr);
    settle();

    // One course of type 2 and one of type 4, since a category asks for courseType -1 and its list
    // can hold both.
    serveCourses(
        {course(21, 2, QStringLiteral("少儿钢琴")), course(22, 4, QStringLiteral("少儿英语"))});
    open(ListKind::Category);
    screenshot(QStringLiteral("course-list-category@2x"));
}

}  // namespace
}  // namespace coursetest
