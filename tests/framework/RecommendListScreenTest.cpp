// The recommended-items list through a small feature of its own, in both of its ways of saving
// the order ("完成", or every move at once): moves, the order sent, leaving with an order not
// sent, removals by id while rows move, the add button against the limit, and the invitation
// over an empty list but not over a failed one.
#include "framework/CusAlertView.h"
#include "framework/RecommendListViewController.h"
#include "framework/ZQObjectButton.h"

#include "api/NSErrorAPIResponse.h"
#include "api/ZQData.h"
#include "api/ZQListData.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// One call of a feature's request, answered when the test says.
struct IdsCall {
    // The ids as one string: a saved order joins them with commas ("2,1,3"), a removal carries a
    // single one ("103").
    QString ids;
    APISuccessBlock success;
    APIFailureBlock failure;
};

// Builds a request that sends nothing: it appends the ids and both blocks to the list and returns,
// so the request stays unanswered until the test runs success or failure itself. The list is
// captured by pointer and must outlive the screen that holds the request. The trailing QObject is
// ignored.
RecommendListViewController::IdsRequest recordInto(QList<IdsCall> *calls)
{
    return
        [calls](const QString &ids, APISuccessBlock success, APIFailureBlock failure, QObject *) {
            calls->append({ids, std::move(success), std::move(failure)});
        };
}

// Used for the row's own identifier, for registering it and for dequeuing it; the three must
// agree.
const QString kRecommendFakeRow = QStringLiteral("RecommendFakeRow");
const QString kRecommendFakeEmpty = QStringLiteral("还没有推荐的学员");

// A row with its remove, up and down buttons side by side.
class RecommendFakeRow final : public ui::TableViewCell {
public:
    RecommendFakeRow() : ui::TableViewCell(Style::Default, kRecommendFakeRow)
    {
        // The buttons stand at x 150, 210 and 270, 60 points wide. Their order is relied on twice:
        // by kRemove, kUp and kDown, and by the arguments given to armRow.
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new ZQObjectButton(ui::Button::Type::Custom, contentView());
            buttons[i]->setFrame(ui::Rect(150 + 60 * i, 0, 60, 40));
            buttons[i]->setTitle(QStringList{"移除", "上移", "下移"}[i]);
        }
    }
    ZQObjectButton *buttons[3] = {};
};

// The feature: recommended students, removed by their recommendation's id.
class RecommendFakeScreen final : public RecommendListViewController {
public:
    // Both requests become recorders over the test's lists. The limit is passed as a function over
    // a copied number, so it stays the same for the life of the screen.
    RecommendFakeScreen(
        bool savesEachMove, qint64 limit, QList<IdsCall> *removals, QList<IdsCall> *orders)
        : RecommendListViewController(Setup{.addTitle = QStringLiteral("添加推荐学员"),
            .emptyText = kRecommendFakeEmpty,
            .emptyButtonTitle = QStringLiteral("推荐学员"),
            .emptyButtonImage = QString(),
            .removalKey = QStringLiteral("recommendId"),
            .removal = recordInto(removals),
            .removingText = QString(),
            .order = recordInto(orders),
            .maxCount = [limit] { return limit; },
            .savesEachMove = savesEachMove})
    { }

    // Counts instead of opening anything, so a test can tell that the add button and the button of
    // the empty view both end up here.
    void addRecommendation() override { ++adds; }
    int adds = 0;

    // Null when the table has no cell at that place or when the cell is of another class, such as
    // a row supplied by the base class; tapRowButton turns that into false.
    RecommendFakeRow *row(int index)
    {
        return dynamic_cast<RecommendFakeRow *>(
            tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        // An index path without an item is left to the base class, which has rows of its own.
        // heightForRowAtIndexPath makes the same test, and the two must agree or a row gets the
        // other kind's height.
        if (rowAt(ip).isNil())
            return RecommendListViewController::cellForRowAtIndexPath(table, ip);
        // The cast is unchecked. It holds because viewDidLoad registers a factory for this
        // identifier that makes RecommendFakeRow.
        auto *cell
            = static_cast<RecommendFakeRow *>(table->dequeueReusableCell(kRecommendFakeRow, ip));
        cell->textLabel()->setText(rowAt(ip)["name"].toString());
        // Done each time a row is filled, not once when the cell is made, because a dequeued cell
        // may have served another index path before.
        armRow(ip, cell->buttons[0], cell->buttons[1], cell->buttons[2]);
        return cell;
    }
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        return rowAt(ip).isNil() ? RecommendListViewController::heightForRowAtIndexPath(table, ip)
                                 : 60;
    }

protected:
    void viewDidLoad() override
    {
        RecommendListViewController::viewDidLoad();
        // The identifier must be registered before the table asks for its first item row, since
        // cellForRowAtIndexPath uses the dequeued cell without a null check.
        tableView()->registerCell(kRecommendFakeRow, [] { return new RecommendFakeRow(); });
    }
};

class RecommendFakeDelegate final : public ui::ApplicationDelegate {
public:
    ui::Window *window() const override { return shown; }
    // Not owned: it points at the fixture's window, and SetUp fills it in before the delegate is
    // installed.
    ui::Window *shown = nullptr;
};

// Moves the virtual clock on by a second, then delivers pending deleteLater calls. Qt holds those
// back until control returns to an event loop, which a test body does not do, so without the
// second step closed screens and alerts would still exist when checked.
void recommendListSettle()
{
    ui::test::advance(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RecommendListScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        delegate.shown = &window;
        ui::Application::shared().setDelegate(&delegate);
        // A plain controller lies at the bottom, so the screen under test is pushed on top of
        // something and can be popped, by itself or by popToRootViewController.
        nav = new ui::NavigationController(new ui::ViewController);
        nav->installAsRootOf(&window);
        window.makeKeyAndVisible();
        recommendListSettle();
    }
    void TearDown() override
    {
        // The alert stack is shared by the whole process, so an alert left open by a test that
        // stopped early would still be there for the next one.
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        recommendListSettle();
        // Deleted while the window and the recording lists still exist, as the screens refer to
        // both. If SetUp stopped before making it, the pointer is null and the delete does
        // nothing.
        delete nav.data();
        recommendListSettle();
        // The delegate is a member of the fixture, so the application has to let go of it before
        // the fixture is destroyed.
        ui::Application::shared().setDelegate(nullptr);
    }
    // Pushes a new screen and makes it the one the helpers work on. The default limit of 10 leaves
    // room above the three rows the tests load, so the limit matters just where a test passes its
    // own.
    RecommendFakeScreen *open(bool savesEachMove, qint64 limit = 10)
    {
        screen = new RecommendFakeScreen(savesEachMove, limit, &removals, &orders);
        nav->pushViewController(screen, false);
        recommendListSettle();
        return screen;
    }
    // The list's answer: the students of these ids, each with the recommendation 100 + id.
    void load(const QList<qint64> &ids)
    {
        // The two ids differ on purpose of telling them apart: student 3 has recommendation 103,
        // so a recorded "103" shows that the removal key was used, and a recorded "3" that the
        // student's id was.
        const sys::ArrayPtr rows = sys::Array::create();
        for (qint64 id : ids)
            rows->append(sys::Value(sys::Dictionary::create({{"id", id}, {"recommendId", 100 + id},
                {"name", QStringLiteral("学员%1").arg(id)}})));
        ZQListData *list = screen->listData();
        list->setList(rows);
        // The status has to go with the rows, since an empty list and a failed one are treated
        // differently.
        list->setStatus(ids.isEmpty() ? ZQListData::kStatusEmpty : ZQListData::kStatusHasItems);
        // Reports the refresh to the screen by hand, as no list request is answered here. The 0
        // goes with a loaded list; the failed load below passes -1.
        screen->dataEvent(list, 0, kZQDataOpeRefresh, QString(), sys::Value());
        recommendListSettle();
    }
    // Reads the list data, not the cells on screen, so it shows the order the screen holds. What a
    // row displays is checked separately through row().
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (const sys::Value &row : screen->listData()->list()->items())
            ids << row["id"].toInt();
        return ids;
    }
    // True means that the cell was there and the tap went through, not that the rows changed:
    // moving the first row up also returns true.
    bool tapRowButton(int row, int button)
    {
        RecommendFakeRow *cell = screen->row(row);
        const bool tapped = cell && ui::test::tap(cell->buttons[button]);
        recommendListSettle();
        return tapped;
    }
    // Looks in the last alert of the stack alone and compares the whole title. Without an alert,
    // or without such a button, it returns false, so asserting on it also checks that the alert
    // was shown.
    bool tapAlertButton(const QString &title)
    {
        const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
        for (ui::Button *button :
            alerts.isEmpty() ? QList<ui::Button *>() : alerts.last()->buttons()) {
            if (button->title() == title) {
                const bool tapped = ui::test::tap(button);
                recommendListSettle();
                return tapped;
            }
        }
        return false;
    }
    // Indexes into RecommendFakeRow::buttons.
    static constexpr int kRemove = 0;
    static constexpr int kUp = 1;
    static constexpr int kDown = 2;

    // Declared ahead of the window, so virtual time is in force before the window is made and
    // lasts until after it is destroyed.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    RecommendFakeDelegate delegate;
    // These turn null when their object is deleted, which lets TearDown and the checks run after a
    // screen has closed.
    QPointer<ui::NavigationController> nav;
    QPointer<RecommendFakeScreen> screen;
    // The screens' requests keep the addresses of these two lists, so they live in the fixture and
    // not in a test body.
    QList<IdsCall> removals;
    QList<IdsCall> orders;
};

}  // namespace

TEST_F(RecommendListScreen, AMoveWaitsForDoneOrIsSentAtOnce)
{
    for (const bool eachMove : {false, true}) {
        SCOPED_TRACE(eachMove ? "every move saved" : "saved by 完成");
        // The list belongs to the fixture and both passes of the loop share it.
        orders.clear();
        open(eachMove);
        load({1, 2, 3});
        // The first row cannot go up nor the last one down.
        ASSERT_TRUE(tapRowButton(0, kUp));
        ASSERT_TRUE(tapRowButton(2, kDown));
        // Neither tap at the edges moves a row, and neither counts as a change: no order is sent
        // and 完成 stays off.
        EXPECT_EQ(shownIds(), (QList<qint64>{1, 2, 3}));
        EXPECT_TRUE(orders.isEmpty());
        EXPECT_FALSE(screen->finishEnable());

        // The second row goes up one place: 1,2,3 becomes 2,1,3.
        ASSERT_TRUE(tapRowButton(1, kUp));
        EXPECT_EQ(shownIds(), (QList<qint64>{2, 1, 3}));
        EXPECT_EQ(screen->row(0)->textLabel()->text(), QStringLiteral("学员2"));
        EXPECT_EQ(orders.size(), eachMove ? 1 : 0);
        EXPECT_EQ(screen->finishEnable(), !eachMove) << "完成 comes with the first move";
        // An order counts as sent once the request is made. The recorded call has not been
        // answered here, yet nothing is unsent when moves are saved one by one.
        EXPECT_EQ(screen->hasUnsentOrder(), !eachMove);
        // The last row goes up: 2,1,3 becomes 2,3,1.
        ASSERT_TRUE(tapRowButton(2, kUp));
        EXPECT_EQ(shownIds(), (QList<qint64>{2, 3, 1}));
        const QStringList sent = [this] {
            QStringList out;
            for (const IdsCall &call : orders)
                out << call.ids;
            return out;
        }();
        // A saved order is the complete list after the move, not the pair that changed places, and
        // two quick moves give two requests even though the first is unanswered.
        EXPECT_EQ(sent, eachMove ? (QStringList{"2,1,3", "2,3,1"}) : QStringList());
        // Takes this pass's screen off, so the next pass starts from the root with a new one.
        nav->popToRootViewController(false);
        recommendListSettle();
    }
}

TEST_F(RecommendListScreen, DoneSendsTheOrderAndClosesAtOnceWithTheAnswerOnTheWindow)
{
    open(false);
    load({1, 2, 3});
    ASSERT_TRUE(tapRowButton(0, kDown));
    // The button is looked up by its title on the navigation bar after the move, because finishing
    // is not enabled before it.
    ui::View *done
        = ui::test::findByText(ReorderableListViewController::kDoneTitle, nav->navigationBar());
    ASSERT_TRUE(done);
    ASSERT_TRUE(ui::test::tap(done));
    recommendListSettle();
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].ids, QStringLiteral("2,1,3"));
    // The request is still unanswered at this point. The screen pointer may already be null, which
    // passes too, as the top controller is then the root.
    EXPECT_NE(nav->topViewController(), screen.data()) << "closed without waiting";
    // The answer arrives after the screen has gone, so its message has to appear on the window.
    // When moves are saved at once, the screen is still there and a failure shows in its own view.
    orders[0].failure(nullptr, NSErrorAPIResponse::errorWithCode(500, QStringLiteral("排序失败")));
    EXPECT_EQ(ui::test::hudText(&window), QStringLiteral("排序失败"));
}

TEST_F(RecommendListScreen, SavedAtOnceAFailureKeepsTheRowsAsMoved)
{
    open(true);
    load({1, 2, 3});
    // 1,2,3 becomes 1,3,2, which is where the second move starts from.
    ASSERT_TRUE(tapRowButton(1, kDown));
    ASSERT_EQ(orders.size(), 1);
    orders[0].success(nullptr, sys::Value());
    EXPECT_EQ(ui::test::hudText(&window), RecommendListViewController::kSortedText);
    recommendListSettle();
    // Gives the first message time to go, so that the next text read belongs to the failure.
    ui::test::advance(3);

    // The first row goes down: 1,3,2 becomes 3,1,2.
    ASSERT_TRUE(tapRowButton(0, kDown));
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[1].ids, QStringLiteral("3,1,2"));
    orders[1].failure(nullptr, NSErrorAPIResponse::errorWithCode(500, QStringLiteral("排序失败")));
    EXPECT_EQ(ui::test::hudText(screen->view()), QStringLiteral("排序失败"));
    // The move is not rolled back when the server refuses it, so the rows can differ from the
    // order saved there until another move sends the full list again.
    EXPECT_EQ(shownIds(), (QList<qint64>{3, 1, 2}));
    EXPECT_EQ(nav->topViewController(), screen.data());
}

TEST_F(RecommendListScreen, LeavingWithAnOrderNotSentAsksFirst)
{
    open(false);
    load({1, 2, 3});
    ASSERT_TRUE(tapRowButton(0, kDown));
    screen->onBack(nullptr);
    recommendListSettle();
    ASSERT_TRUE(tapAlertButton(CusAlertView::kDiscardCancelTitle));
    EXPECT_EQ(nav->topViewController(), screen.data()) << "取消 keeps the screen";
    EXPECT_EQ(shownIds(), (QList<qint64>{2, 1, 3})) << "and its order";

    // Going back a second time asks again: cancelling the first question did not mark the order as
    // dealt with.
    screen->onBack(nullptr);
    recommendListSettle();
    ASSERT_TRUE(tapAlertButton(CusAlertView::kDiscardTitle));
    EXPECT_NE(nav->topViewController(), screen.data());
    EXPECT_TRUE(orders.isEmpty()) << "a discarded order is never sent";
}

TEST_F(RecommendListScreen, RemovalsGoByIdAndTheLimitDecidesTheAddButton)
{
    open(true, 3);
    load({1, 2, 3});
    EXPECT_TRUE(screen->recommendButton()->isHidden()) << "the limit is reached";
    // With the add button hidden the table keeps no room for it at the bottom.
    EXPECT_EQ(screen->tableView()->contentInset().bottom, 0);
    // Indexes the rows by the given field, with the numbers turned into string keys.
    const sys::DictionaryPtr byRecommendation
        = screen->recommendedRows(QStringLiteral("recommendId"));
    ASSERT_TRUE(byRecommendation);
    EXPECT_EQ(byRecommendation->keys(), (QStringList{"101", "102", "103"}));

    // Removed by its recommendation; the row that goes is its id's, after a move meanwhile.
    ASSERT_TRUE(tapRowButton(2, kRemove));
    // Made while the removal is unanswered: 1,2,3 becomes 1,3,2, so student 3 now stands at index
    // 1.
    ASSERT_TRUE(tapRowButton(1, kDown));
    EXPECT_EQ(shownIds(), (QList<qint64>{1, 3, 2}));
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals[0].ids, QStringLiteral("103"));
    // The row is looked up when the answer comes. Going by the tapped index 2 would take away
    // student 2 and leave 1,3.
    removals[0].success(nullptr, sys::Value());
    recommendListSettle();
    EXPECT_EQ(shownIds(), (QList<qint64>{1, 2}));
    // Two rows are below the limit of 3, so the button returns, and the table's bottom inset grows
    // by its height and 10 points.
    EXPECT_FALSE(screen->recommendButton()->isHidden());
    EXPECT_EQ(screen->tableView()->contentInset().bottom,
        RecommendListViewController::kAddButtonHeight + 10);
    ASSERT_TRUE(ui::test::tap(screen->recommendButton()));
    EXPECT_EQ(screen->adds, 1);

    // A refused removal leaves the rows.
    ASSERT_TRUE(tapRowButton(0, kRemove));
    // The second recorded request; the list still holds the answered first one at index 0.
    removals[1].failure(
        nullptr, NSErrorAPIResponse::errorWithCode(500, QStringLiteral("移除失败")));
    EXPECT_EQ(ui::test::hudText(screen->view()), QStringLiteral("移除失败"));
    EXPECT_EQ(shownIds(), (QList<qint64>{1, 2}));
    recommendListSettle();
    ui::test::advance(3);

    // The last removal brings the invitation, whose button adds too.
    for (int i = 2; i < 4; ++i) {
        // Two rows are left, and the first one is removed twice. The requests land at indexes 2
        // and 3, after the accepted and the refused one.
        ASSERT_TRUE(tapRowButton(0, kRemove));
        ASSERT_EQ(removals.size(), i + 1);
        removals[i].success(nullptr, sys::Value());
        recommendListSettle();
    }
    EXPECT_TRUE(shownIds().isEmpty());
    NoDataView *empty = screen->noDataView();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->textLbl()->text(), kRecommendFakeEmpty);
    ASSERT_TRUE(ui::test::tap(empty->bottomButton()));
    EXPECT_EQ(screen->adds, 2);
    // Without rows the result is null, not an empty dictionary.
    EXPECT_FALSE(screen->recommendedRows(QStringLiteral("id")));

    // Rows again take the invitation away.
    load({4});
    EXPECT_FALSE(screen->noDataView());
}

TEST_F(RecommendListScreen, AFailedLoadKeepsItsErrorRowWithoutTheInvitation)
{
    open(true);
    // The failure is set on the list the screen already has, which holds no rows; the status is
    // what separates this from an empty answer.
    screen->listData()->setStatus(ZQListData::kStatusFailed);
    screen->dataEvent(screen->listData(), -1, kZQDataOpeRefresh, QString(), sys::Value());
    recommendListSettle();
    EXPECT_FALSE(screen->noDataView()) << "the list is not known to be empty";
    load({});
    ASSERT_TRUE(screen->noDataView());
    // The invitation lies in the screen's view, not inside the table.
    EXPECT_EQ(screen->noDataView()->superview(), screen->view());
}
