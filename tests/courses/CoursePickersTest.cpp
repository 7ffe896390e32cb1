// The course filter's groups and choices, and the course-type picker's rows for institutions
// on and off the white list.
#include "courses/CourseFilterViewController.h"
#include "courses/CoursesTestSupport.h"
#include "courses/SelCourseTypeViewController.h"

#include "framework/ZQObjectButton.h"

#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <optional>

namespace coursetest {
namespace {

class CoursePickers : public CourseFixture {
protected:
    // The filter as the class-course list shows it: its view in the lower part of the window.
    CourseFilterViewController *showFilter()
    {
        // The filter is not pushed on a navigation stack; its view goes straight into the window.
        // Top 167 plus height 500 reaches 667, the bottom edge that the type picker's frame also
        // uses.
        auto *filter = new CourseFilterViewController(window.get());
        filter->setConfirmAction([this](const QString &a, const QString &b, const QString &c) {
            handed = {a, b, c};
        });
        filter->view()->setFrame(ui::Rect(0, 167, window->width(), 500));
        window->addSubview(filter->view());
        // The choices come from the server, so the buttons can be read only once the request has
        // been answered.
        waitForQuiet();
        return filter;
    }
    QStringList confirm(CourseFilterViewController *filter)
    {
        // Cleared first, so that ids from an earlier confirmation cannot pass for this one. If the
        // action never runs, the one-entry marker comes back, which no list of three ids can
        // equal.
        handed.reset();
        EXPECT_TRUE(ui::test::tap(filter->confirmButton()));
        settle();
        return handed.value_or(QStringList{QStringLiteral("<not called>")});
    }
    // Optional because three null ids are a valid answer and must differ from no answer at all.
    std::optional<QStringList> handed;
};

TEST_F(CoursePickers, TheFilterHandsBackOneChoicePerGroup)
{
    CourseFilterViewController *filter = showFilter();
    ASSERT_EQ(server.requestCount(kFilterPath), 1);
    // Each group starts with "全部", followed by what the fixture's filter answer lists: 1 + 2
    // states, 1 + 4 subjects, 1 + 1 ways.
    const QList<ZQObjectButton *> states = filter->buttonsOfGroup(0);
    const QList<ZQObjectButton *> subjects = filter->buttonsOfGroup(1);
    const QList<ZQObjectButton *> ways = filter->buttonsOfGroup(2);
    ASSERT_EQ(states.size(), 3);
    ASSERT_EQ(subjects.size(), 5);
    ASSERT_EQ(ways.size(), 2);
    EXPECT_EQ(states.first()->title(), QStringLiteral("全部"));
    EXPECT_EQ(filter->selCourseStatusLabel()->text(), QStringLiteral("课程状态："));
    EXPECT_EQ(filter->selSubjectsLabel()->text(), QStringLiteral("科目："));
    EXPECT_EQ(filter->selLessonWayLabel()->text(), QStringLiteral("其它："));
    // Four subjects besides "全部": two rows, 120 points; one row is 80.
    EXPECT_EQ(filter->subjectsView()->height(), 120);
    EXPECT_EQ(filter->courseStatusView()->height(), 80);
    EXPECT_EQ(filter->subjectsView()->y(), 80);
    // The three groups stacked: 80 for the states, 120 for the subjects and 80 for the ways make
    // 280.
    EXPECT_EQ(filter->scrollView()->contentSize().height(), 280);
    // Three columns share what is left after margins of 10 and gaps of 20: 10 + 20 + 20 + 10 = 60.
    // On a window 375 wide a button is 105 wide, and subject 4, second in the second row, starts
    // at x = 10 + 105 + 20 = 135.
    const double width = (window->width() - 60) / 3;
    EXPECT_EQ(subjects.at(4)->frame(), ui::Rect(10 + width + 20, 76, width, 30));

    EXPECT_EQ(confirm(filter), (QStringList{QString(), QString(), QString()}))
        << "nothing chosen hands back no id";
    // QString treats null and empty as equal, so the comparison above cannot tell them apart;
    // isNull() checks that the ids are really null.
    for (const QString &id : confirm(filter))
        EXPECT_TRUE(id.isNull());

    ASSERT_TRUE(ui::test::tap(states.first()));
    ASSERT_TRUE(ui::test::tap(subjects.at(2)));
    ASSERT_TRUE(ui::test::tap(subjects.at(3)));
    settle();
    EXPECT_EQ(filter->selCourseStatusLabel()->text(), QStringLiteral("课程状态：全部"));
    EXPECT_EQ(filter->selSubjectsLabel()->text(), QStringLiteral("科目：数学"));
    EXPECT_FALSE(subjects.at(2)->isSelected()) << "one choice per group";
    EXPECT_TRUE(states.first()->isSelected()) << "the other group keeps its choice";
    screenshot(QStringLiteral("courses_filter_choices"));
    // "全部" was tapped and hands back "0", unlike a group without a choice, which hands back null.
    // Subject 3 is "数学" with id 13, which replaced "英语", id 12.
    EXPECT_EQ(confirm(filter), (QStringList{"0", "13", QString()}));

    // The chosen entry again clears its group only.
    ASSERT_TRUE(ui::test::tap(subjects.at(3)));
    settle();
    EXPECT_EQ(filter->selSubjectsLabel()->text(), QStringLiteral("科目："));
    const QStringList after = confirm(filter);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.at(0), QStringLiteral("0"));
    EXPECT_TRUE(after.at(1).isNull());
    EXPECT_TRUE(after.at(2).isNull());
}

TEST_F(CoursePickers, AFailedFilterRequestLeavesNothingToChoose)
{
    // Has to be in place before showFilter, because the request goes out and is answered while
    // that method runs.
    server.routeReply(
        "", kFilterPath, testsupport::Reply::json(R"({"code": 500, "msg": "服务器开小差了"})"));
    CourseFilterViewController *filter = showFilter();
    EXPECT_TRUE(testsupport::waitUntil(
        [this, filter] { return toastOn(filter->view()) == QStringLiteral("服务器开小差了"); }));
    EXPECT_TRUE(filter->buttonsOfGroup(0).isEmpty());
    const QStringList ids = confirm(filter);
    // Also catches an action that never ran, since the marker list has one entry; without this
    // check its entry would merely fail as not null.
    ASSERT_EQ(ids.size(), 3);
    for (const QString &id : ids)
        EXPECT_TRUE(id.isNull());
}

TEST_F(CoursePickers, TheTypePickerHidesTheFirstRowOffTheWhiteList)
{
    for (const bool whiteListed : {true, false}) {
        SCOPED_TRACE(whiteListed ? "white-listed" : "not white-listed");
        setWhiteListed(whiteListed);
        // Type 0 lists four rows and type 1 two, on or off the white list; only the height of row
        // 0 changes.
        for (const quint64 type : {quint64(0), quint64(1)}) {
            auto *picker = new SelCourseTypeViewController(window.get());
            picker->setType(type);
            QList<qint64> selected;
            int cancelled = 0;
            picker->setSelectAction([&selected](qint64 index) { selected << index; });
            picker->setCancelAction([&cancelled] { ++cancelled; });
            // The sheet sits on the bottom edge, 667. Type 0 has two more rows of 45, so it is 90
            // taller: top 396 and height 271, against 486 and 181 for type 1.
            picker->view()->setFrame(ui::Rect(
                0, 667 - 181 - (type == 0 ? 90 : 0), window->width(), 181 + (type == 0 ? 90 : 0)));
            window->addSubview(picker->view());
            settle();
            ui::TableView *table = picker->tableView();
            ASSERT_EQ(table->numberOfRowsInSection(0), type == 1 ? 2 : 4);
            EXPECT_EQ(
                picker->heightForRowAtIndexPath(table, ui::IndexPath{0, 0}), whiteListed ? 45 : 0);
            EXPECT_EQ(picker->heightForRowAtIndexPath(table, ui::IndexPath{0, 1}), 45);
            if (type == 1) {
                screenshot(whiteListed ? QStringLiteral("courses_type_picker_whitelisted")
                                       : QStringLiteral("courses_type_picker"));
            }
            ui::TableViewCell *second = table->cellForRowAtIndexPath(ui::IndexPath{0, 1});
            ASSERT_TRUE(second);
            ASSERT_TRUE(ui::test::tap(second));
            settle();
            EXPECT_EQ(selected, QList<qint64>{1}) << "the index counts the hidden row";
            // Choosing a row runs the cancel action as well as the select action, so the count is
            // already 1 before the cancel button takes it to 2.
            EXPECT_EQ(cancelled, 1);
            ASSERT_TRUE(ui::test::tap(picker->cancelButton()));
            EXPECT_EQ(cancelled, 2);
            // The picker's actions hold references to selected and cancelled, so it has to go
            // before these locals do at the end of the pass.
            delete picker;
            settle();
        }
    }
}

}  // namespace
}  // namespace coursetest
