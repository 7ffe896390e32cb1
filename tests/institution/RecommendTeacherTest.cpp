// The recommended teachers and their picker against a local server: the add button and the
// insets at and below the limit, moves that send the whole order, removals by id while others
// are in flight, the empty view, and the picker's places, refusals and add.
#include "institution/RecommendTeacherCell.h"
#include "institution/RecommendTeacherViewController.h"
#include "institution/SelectTeacherViewController.h"
#include "institution/TeacherTestSupport.h"

#include "framework/NoDataView.h"
#include "framework/TableRowEdits.h"
#include "framework/ZQObjectButton.h"

#include "api/ZQListData.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using teachertest::recommendRow;
using teachertest::teacher;

// The tests serve their data first, build the screen through `open`, and then read results two
// ways: `ids` looks at the list data, `row` at the cell on screen. The picker is reached through
// the navigation stack, so finding it there also proves that it was pushed.
class RecommendTeacher : public teachertest::TeacherFixture {
protected:
    // The list shown on its own navigation stack once its first page has come.
    RecommendTeacherViewController *open(const QList<QByteArray> &rows)
    {
        // The rows have to be served before the screen is shown, because showing it sends the
        // first list request.
        serveRecommended(rows);
        // The count is taken before the screen is shown, so the wait below is for this load and is
        // not satisfied by an earlier one.
        const int before = server.requestCount(kRecommendListPath);
        auto *screen = new RecommendTeacherViewController();
        show(screen);
        EXPECT_TRUE(waitForRequests(kRecommendListPath, before + 1));
        return screen;
    }
    static RecommendTeacherCell *row(RecommendTeacherViewController *screen, int index)
    {
        const ui::IndexPath ip = ui::IndexPath::forRow(index, 0);
        // The row is scrolled into view and the layout settled before its cell is asked for, so
        // that a row outside the visible part of the table has a cell to return.
        screen->tableView()->scrollToRowAtIndexPath(ip, ui::TableView::ScrollPosition::None, false);
        settle();
        return qobject_cast<RecommendTeacherCell *>(screen->tableView()->cellForRowAtIndexPath(ip));
    }
    // The ids come from the list data and not from the cells, so the order can be compared even
    // where a row is not on screen.
    static QStringList ids(RecommendTeacherViewController *screen)
    {
        QStringList out;
        const sys::ArrayPtr list = screen->listData()->list();
        for (qsizetype i = 0; i < list->count(); ++i)
            out << list->at(i)["id"].toString();
        return out;
    }
    // Null when the top screen is not a picker, which is why the tests assert on the result before
    // using it.
    SelectTeacherViewController *picker() const
    {
        return qobject_cast<SelectTeacherViewController *>(nav->topViewController());
    }
    // Chooses by calling the table callback directly, without a tap. The assertion inside leaves
    // just this helper when it fails; the calling test goes on.
    void choose(int index)
    {
        SelectTeacherViewController *p = picker();
        ASSERT_TRUE(p);
        p->didSelectRowAtIndexPath(p->tableView(), ui::IndexPath::forRow(index, 0));
        settle();
    }
    // The first number is the id that `ids` reads back and that removals and orders send. The
    // second is the teacher's own id, by which the picker leaves out those already recommended.
    static QList<QByteArray> threeRows()
    {
        return {recommendRow(3, 103, QStringLiteral("周老师")),
            recommendRow(7, 107, QStringLiteral("林老师")),
            recommendRow(9, 109, QStringLiteral("陈老师"))};
    }
};

TEST_F(RecommendTeacher, TheAddButtonHidesAtTheLimitAndComesBackWithItsInset)
{
    // Five rows are exactly the limit in force at the start, so the button is hidden and the table
    // needs no room for it.
    QList<QByteArray> rows;
    for (qint64 id = 1; id <= 5; ++id)
        rows << recommendRow(id, 100 + id, QStringLiteral("老师%1").arg(id));
    RecommendTeacherViewController *screen = open(rows);
    EXPECT_TRUE(screen->recommendButton()->isHidden());
    EXPECT_EQ(screen->tableView()->contentInset(), ui::EdgeInsets());
    screenshot(QStringLiteral("recommended_at_limit"));

    // Index 4 is the fifth row, whose id is 5. Taking it away leaves four, one below the limit.
    ASSERT_TRUE(ui::test::tap(row(screen, 4)->leftButton()));
    ASSERT_TRUE(waitForRequests(kDelPath, 1));
    EXPECT_EQ(sentIds(kDelPath), QStringList{"5"});
    EXPECT_EQ(ids(screen), (QStringList{"1", "2", "3", "4"}));
    EXPECT_FALSE(screen->recommendButton()->isHidden());
    // The third value is the room kept at the bottom for the button: its height and 10 more, so
    // the last row can be scrolled clear of it.
    EXPECT_EQ(screen->tableView()->contentInset(),
        (ui::EdgeInsets{0, 0, RecommendTeacherViewController::kAddButtonHeight + 10, 0}));

    // A limit read afresh: 4 hides the button again on the next load.
    setLimit(QStringLiteral("4"));
    // `finishLoading` is called directly, without another page being served. Four rows are left,
    // so a limit of 4 counts as reached.
    screen->finishLoading();
    EXPECT_TRUE(screen->recommendButton()->isHidden());
}

TEST_F(RecommendTeacher, MovesExchangeNeighboursAndSendTheWholeOrder)
{
    RecommendTeacherViewController *screen = open(threeRows());
    screenshot(QStringLiteral("recommended_list"));
    // The light colour marks a move the row cannot make and the dark one a move it can. In three
    // rows, just the first row's up and the last row's down are light.
    const auto light = ui::Color::rgb(204, 204, 204);
    const auto dark = ui::Color::rgb(61, 61, 61);
    EXPECT_TRUE(row(screen, 0)->midButton()->currentImage()
        == ui::Image::named(TableRowEdits::kUpLightImage));
    EXPECT_EQ(row(screen, 0)->midButton()->currentTitleColor(), light);
    EXPECT_EQ(row(screen, 1)->midButton()->currentTitleColor(), dark);
    EXPECT_TRUE(row(screen, 2)->rightButton()->currentImage()
        == ui::Image::named(TableRowEdits::kDownLightImage));
    EXPECT_EQ(row(screen, 2)->rightButton()->currentTitleColor(), light);
    EXPECT_EQ(row(screen, 1)->rightButton()->currentTitleColor(), dark);

    // The first row cannot go up nor the last one down.
    ASSERT_TRUE(ui::test::tap(row(screen, 0)->midButton()));
    // Both taps must land, so the light buttons still take touches; what is checked is that they
    // change neither the order nor the server.
    ASSERT_TRUE(ui::test::tap(row(screen, 2)->rightButton()));
    settle();
    EXPECT_TRUE(sentIds(kOrderPath).isEmpty());
    EXPECT_EQ(ids(screen), (QStringList{"3", "7", "9"}));

    ASSERT_TRUE(ui::test::tap(row(screen, 1)->midButton()));
    // The new order is checked before waiting for the request, because the rows move at once and
    // not when the answer comes.
    EXPECT_EQ(ids(screen), (QStringList{"7", "3", "9"}));
    ASSERT_TRUE(waitForRequests(kOrderPath, 1));
    // One request carries the whole order as a single comma-joined value, so the expected list has
    // one entry, not three.
    EXPECT_EQ(sentIds(kOrderPath), QStringList{"7,3,9"});
    EXPECT_EQ(hintText(), QStringLiteral("排序成功"));
    EXPECT_EQ(row(screen, 0)->teacherNameLbl()->text(), QStringLiteral("林老师"));

    // A failed order keeps the rows as moved.
    answerChanges(2001);
    // Row 1 now holds id 3, so moving it down turns 7,3,9 into 7,9,3. The refusal shows a toast
    // but does not move the row back.
    ASSERT_TRUE(ui::test::tap(row(screen, 1)->rightButton()));
    ASSERT_TRUE(waitForRequests(kOrderPath, 2));
    EXPECT_EQ(sentIds(kOrderPath).last(), QStringLiteral("7,9,3"));
    EXPECT_EQ(ids(screen), (QStringList{"7", "9", "3"}));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("服务器开小差了"));
}

TEST_F(RecommendTeacher, RemovalsTakeTheRowOfTheirIdWhateverMovedMeanwhile)
{
    RecommendTeacherViewController *screen = open(threeRows());
    // The answers are held back here so that both removals are still waiting when the move is
    // made.
    answerChanges(0, 300);
    // Two removals sent, then a move before either is answered.
    ASSERT_TRUE(ui::test::tap(row(screen, 0)->leftButton()));
    ASSERT_TRUE(ui::test::tap(row(screen, 2)->leftButton()));
    // Id 7 goes to the top, giving 7,3,9. A removal that remembered its index 0 would now take 7,
    // although it was asked for 3; going by id leaves exactly 7.
    ASSERT_TRUE(ui::test::tap(row(screen, 1)->midButton()));
    EXPECT_EQ(ids(screen), (QStringList{"7", "3", "9"}));
    ASSERT_TRUE(waitForRequests(kDelPath, 2));
    ASSERT_TRUE(waitForRequests(kOrderPath, 1));
    EXPECT_EQ(sentIds(kDelPath), (QStringList{"3", "9"}));
    EXPECT_EQ(ids(screen), QStringList{"7"});
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(row(screen, 0)->teacherNameLbl()->text(), QStringLiteral("林老师"));
    // One row is left, so the empty view must not be there yet.
    EXPECT_FALSE(screen->noDataView());

    // The last removal brings the empty view; its button opens a picker with nobody taken.
    answerChanges(0);
    ASSERT_TRUE(ui::test::tap(row(screen, 0)->leftButton()));
    ASSERT_TRUE(waitForRequests(kDelPath, 3));
    NoDataView *empty = screen->noDataView();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->superview(), screen->view());
    EXPECT_EQ(
        empty->textLbl()->text(), QStringLiteral("您还没有推荐老师至机构主页，马上推荐吧！~"));
    EXPECT_EQ(empty->bottomButton()->currentTitle(), QStringLiteral("推荐老师"));
    screenshot(QStringLiteral("recommended_empty"));
    // 103 and 107 belong to rows removed above, so the picker has nobody to leave out: it lists
    // both and offers 5 - 0 = 5 places.
    serveTeachers({teacher(103, QStringLiteral("周老师"), true),
        teacher(107, QStringLiteral("林老师"), false)});
    ASSERT_TRUE(ui::test::tap(empty->bottomButton()));
    ASSERT_TRUE(waitForRequests(kListPath, 1));
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->recommendedCount(), 0);
    EXPECT_EQ(picker()->teacherList().size(), 2);
    EXPECT_EQ(picker()->headerLabel()->text(), QStringLiteral("可选择5个老师"));
}

TEST_F(RecommendTeacher, ThePickerCountsPlacesRefusesPastTheLimitAndAddsOnce)
{
    RecommendTeacherViewController *screen = open(threeRows());
    QList<QByteArray> teachers;
    // Three of the six are already recommended (103, 107, 109), so 104, 105 and 106 remain in that
    // order, and 5 - 3 = 2 places are free. Of these, 105 is served with the flag set, yet it
    // takes no place until it is chosen.
    for (const qint64 id : {103, 104, 105, 106, 107, 109})
        teachers << teacher(id, QStringLiteral("老师%1").arg(id), id % 2 == 1);
    serveTeachers(teachers);
    ASSERT_TRUE(ui::test::tap(screen->recommendButton()));
    ASSERT_TRUE(waitForRequests(kListPath, 1));
    SelectTeacherViewController *p = picker();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title(), QStringLiteral("选择推荐老师"));
    ASSERT_EQ(p->teacherList().size(), 3);
    EXPECT_EQ(p->teacherList()[0]->teacherId, QStringLiteral("104"));
    EXPECT_EQ(p->headerLabel()->text(), QStringLiteral("可选择2个老师"));

    choose(0);
    choose(1);
    EXPECT_EQ(p->headerLabel()->text(), QStringLiteral("可选择0个老师"));
    screenshot(QStringLiteral("picker_two_chosen"));
    // The third choice finds no place left: the hint names the limit, the teacher stays unchosen
    // and the count stays at 0 instead of going below it.
    choose(2);
    EXPECT_EQ(hintText(), QStringLiteral("最多只能推荐5名老师"));
    EXPECT_FALSE(p->teacherList()[2]->isRecommend);
    EXPECT_EQ(p->headerLabel()->text(), QStringLiteral("可选择0个老师"));

    // Unchoosing frees a place for another teacher.
    choose(1);
    EXPECT_EQ(p->headerLabel()->text(), QStringLiteral("可选择1个老师"));
    choose(2);
    EXPECT_TRUE(p->teacherList()[2]->isRecommend);

    // Taken before the picker closes, so that the two loads expected below are counted from here.
    const int listLoads = server.requestCount(kRecommendListPath);
    // The add is answered late, so that the list's reload on reappearing goes out while the add is
    // still waiting.
    answerChanges(0, 300);
    p->finishAction();
    settle();
    EXPECT_EQ(nav->topViewController(), screen) << "the picker closes at once";
    ASSERT_TRUE(waitForRequests(kAddPath, 1));
    // Indexes 0 and 2 are 104 and 106; 105 was chosen and then given up, so it must not be sent.
    EXPECT_EQ(sentIds(kAddPath), QStringList{"104,106"});
    // Several hints can be showing, joined by a bar, so the wanted one is looked for among the
    // parts.
    EXPECT_TRUE(hintText().split(QLatin1Char('|')).contains(QStringLiteral("添加成功")));
    // The reload on reappearance was asked for before the add was answered: the list is asked
    // for once more after it.
    ASSERT_TRUE(waitForRequests(kRecommendListPath, listLoads + 2));
    const testsupport::RecordedRequest *lastList = nullptr;
    const testsupport::RecordedRequest *add = nullptr;
    // The loop keeps the last list request and the last add. Comparing their addresses stands for
    // comparing their order of arrival, which holds as long as both point into one contiguous
    // container.
    for (const testsupport::RecordedRequest &request : server.requests()) {
        if (request.path == kRecommendListPath)
            lastList = &request;
        if (request.path == kAddPath)
            add = &request;
    }
    ASSERT_TRUE(lastList && add);
    EXPECT_GT(lastList, add);
}

TEST_F(RecommendTeacher, FinishingThePickerWithNothingChosenSendsNothing)
{
    RecommendTeacherViewController *screen = open(threeRows());
    serveTeachers({teacher(104, QStringLiteral("新老师"), false)});
    // Called directly, without tapping the button. The picker is then finished with no teacher
    // chosen, and it must close without an add request.
    screen->recommendTeacher();
    ASSERT_TRUE(waitForRequests(kListPath, 1));
    ASSERT_TRUE(picker());
    picker()->finishAction();
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(server.requestCount(kAddPath), 0);
}

}  // namespace
