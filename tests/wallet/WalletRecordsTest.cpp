// The wallet records screen against the local payment host: the first query, the tabs keeping
// the filters, the filter flows of the teacher and period pickers (a cancelled period and two
// teachers of one name included), the custom range on the date button, paging and its footer,
// and the indicators ending on an answer without data.
// ZQTextFieldView.h keeps a QPointer to a button it only declares, so the button comes first.
#include "ui/Button.h"

#include "framework/TextFieldCell.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQTextFieldView.h"
#include "kit/ZQSegmentedControl.h"
#include "pay/adapter/ZQPayTool.h"
#include "server/pay/PayHost.h"
#include "shell/ViewControllerManager.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Json.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/testing/Driver.h"
#include "wallet/CustomDateViewController.h"
#include "wallet/RecordFilterController.h"
#include "wallet/SelectContactViewController.h"
#include "wallet/SelectDateViewController.h"
#include "wallet/WalletManageViewController.h"
#include "wallet/WalletQueryViewController.h"
#include "wallet/WalletScreenTesting.h"

namespace wallettest {
namespace {

// Drives the records screen by taps on its buttons, pickers and tabs, and compares the parameters
// its view model holds. The helpers report a missed step through a false or null result, so a test
// has to assert on it before going on.
class WalletRecords : public WalletScreenTest {
protected:
    // The wallet screen registers the payment module before its records are reached; in the app
    // every sign-in does it before the money centre and the points can be opened.
    void SetUp() override
    {
        // The base goes first: it resets the singletons and points the app at the local hosts, and
        // the payment module has to be set up on top of that.
        WalletScreenTest::SetUp();
        ZQPayTool::configEnvironment();
    }
    // `started`, when given, counts the queries the screen starts from its making on.
    WalletQueryViewController *openRecords(int *started = nullptr)
    {
        auto *records = qobject_cast<WalletQueryViewController *>(
            ViewControllerManager::makeScreen(WalletManageViewController::kQueryScreen));
        EXPECT_TRUE(records);
        if (!records)
            return nullptr;
        // Connected before the screen is pushed, so that a query started while it comes up is
        // counted too.
        if (started) {
            QObject::connect(records->viewModel(), &BaseViewModel::requestStateChanged, records,
                [started](quint64 state) {
                    if (state == BaseViewModel::kRequestStarted)
                        ++*started;
                });
        }
        open(records);
        EXPECT_TRUE(idle(records));
        return records;
    }
    // The last query has been answered and both indicators are still.
    static bool idle(WalletQueryViewController *records)
    {
        // The request may be over while an indicator still shows, so all three have to hold.
        // Between two queries the screen looks idle as well: after an action that starts one late,
        // wait for its effect first.
        return until([records] {
            return records->viewModel()->requestState() == BaseViewModel::kRequestEnded
                && !records->refreshHeader()->isRefreshing()
                && !records->refreshFooter()->isRefreshing();
        });
    }
    static bool tapRow(ui::TableView *table, int section, int row)
    {
        settle();
        // The row is brought into view and laid out before its cell is asked for. A null cell
        // makes the helper return false instead of tapping nothing.
        table->scrollToRowAtIndexPath(
            ui::IndexPath{section, row}, ui::TableView::ScrollPosition::None, false);
        settle();
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath{section, row});
        return cell && ui::test::tap(cell);
    }
    // Opens the teacher picker and waits for its list.
    static SelectContactViewController *openTeachers(WalletQueryViewController *records)
    {
        EXPECT_TRUE(ui::test::tap(records->teacherBtn()));
        SelectContactViewController *picker = records->vcTeacher();
        // The names load from the host. The wait ends at exactly three, the number of teachers in
        // the seed, so this figure has to follow the seed if that changes.
        EXPECT_TRUE(picker && until([picker] { return picker->nameArray().size() == 3; }));
        return picker;
    }
    // Section 1 holds the teachers, so row 1 is 3002. OK and cancel must both hide the picker, and
    // the wait for idle() covers the query that a confirmed choice starts.
    static bool pickTeacher(WalletQueryViewController *records, int row, bool confirm)
    {
        SelectContactViewController *picker = openTeachers(records);
        if (!picker || !tapRow(picker->tableView(), 1, row))
            return false;
        if (!ui::test::tap(confirm ? picker->okButton() : picker->cancelButton()))
            return false;
        return picker->hidden() && idle(records);
    }
    // For rows that are chosen inside the picker; the custom row opens a screen of its own first
    // and needs the steps of the custom range test.
    static bool pickPeriod(WalletQueryViewController *records, int row, bool confirm)
    {
        if (!ui::test::tap(records->dateBtn()))
            return false;
        SelectDateViewController *picker = records->vcDate();
        if (!picker || !tapRow(picker->tableView(), 0, row))
            return false;
        if (!ui::test::tap(confirm ? picker->okButton() : picker->cancelButton()))
            return false;
        return picker->hidden() && idle(records);
    }
    // Asks the view model for its parameters instead of reading the request off the host. The page
    // is fixed at 1, so the result shows the filters whatever page the list has reached.
    static sys::Value sent(WalletQueryViewController *records)
    {
        return sys::Value(records->viewModel()->queryParameters(1));
    }
    // Takes a teacher id, 0 for all, and a period row. The days come from the picker's own
    // rangeOfRow() and the current clock, so the tests do not depend on the day they run. For 3001
    // and kAllTime the result is page 1 and teacher_id 3001, with no dates.
    static sys::Value expected(qint64 teacher, qint64 period)
    {
        auto params = sys::Dictionary::create({{"page", 1}});
        const SelectDateViewController::DayRange range
            = SelectDateViewController::rangeOfRow(period, sys::Clock::now(), {}, {});
        if (!range.begin.isEmpty())
            params->set(QStringLiteral("start_time"), range.begin + " 00:00:00");
        if (!range.end.isEmpty())
            params->set(QStringLiteral("end_time"), range.end + " 23:59:59");
        if (teacher > 0)
            params->set(QStringLiteral("teacher_id"), teacher);
        return sys::Value(params);
    }
};

// A confirmed teacher has to survive the change of tab, and choosing all teachers must drop
// teacher_id again.
TEST_F(WalletRecords, OpensWithOneTradeQueryAndTabsKeepTheFilters)
{
    int started = 0;
    WalletQueryViewController *records = openRecords(&started);
    ASSERT_TRUE(records);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(records->viewModel()->queryType(), WalletQueryViewModel::kTradeQuery);
    EXPECT_EQ(records->viewModel()->page(), 1u);
    EXPECT_EQ(sent(records), sys::Json::parse(R"({"page": 1})"));
    EXPECT_EQ(records->segmentControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(records->teacherBtn()->title(), SelectContactViewController::kAllTeachersTitle);
    EXPECT_EQ(records->dateBtn()->title(), SelectDateViewController::kAllTimeTitle);
    ASSERT_FALSE(records->viewModel()->records().isEmpty());
    EXPECT_FALSE(records->incomeLabel()->text().isEmpty());
    screenshot(QStringLiteral("wallet_records_trade"));

    ASSERT_TRUE(pickTeacher(records, 0, true));
    EXPECT_EQ(records->teacherBtn()->title(), records->vcTeacher()->nameArray().first());
    ZQSegmentedControl *tabs = records->segmentControl();
    ASSERT_TRUE(ui::test::tap(tabs, ui::Point(tabs->width() * 0.75, tabs->height() / 2)));
    // The query type is awaited first because idle() alone could still be true from the trade
    // query before it.
    ASSERT_TRUE(until([records] {
        return records->viewModel()->queryType() == WalletQueryViewModel::kBalanceQuery;
    }));
    ASSERT_TRUE(idle(records));
    EXPECT_EQ(sent(records), expected(3001, SelectDateViewController::kAllTime));
    ASSERT_FALSE(records->viewModel()->records().isEmpty());
    EXPECT_EQ(records->viewModel()->records().first()->op_type_name, QStringLiteral("学费入账"));
    screenshot(QStringLiteral("wallet_records_balance"));

    // All teachers again: the balance records of money in and out.
    SelectContactViewController *picker = openTeachers(records);
    ASSERT_TRUE(picker);
    // Section 0, row 0 is the row for all teachers; it counts as teacher 0, which leaves
    // teacher_id out.
    ASSERT_TRUE(tapRow(picker->tableView(), 0, 0));
    ASSERT_TRUE(ui::test::tap(picker->okButton()));
    ASSERT_TRUE(idle(records));
    EXPECT_EQ(sent(records), expected(0, SelectDateViewController::kAllTime));
    EXPECT_EQ(records->teacherBtn()->title(), SelectContactViewController::kAllTeachersTitle);
    screenshot(QStringLiteral("wallet_records_balance_all"));
}

// The steps of a filter flow: pick a teacher row or a period row, confirming or cancelling.
struct FilterStep {
    enum Kind { Teacher, Period } kind;
    int row;
    bool confirm;
};
// The steps run in order on a fresh screen. The teacher and period say what the query must carry
// afterwards, so a cancelled step leaves no mark on them.
struct FilterFlow {
    const char *name;
    std::vector<FilterStep> steps;
    qint64 teacher;  // the teacher the query filters by, 0 for all
    qint64 period;  // the period row whose days the query carries
};

TEST_F(WalletRecords, FilterFlowsCombineWhatWasConfirmed)
{
    using S = FilterStep;
    constexpr qint64 kLast = SelectDateViewController::kLastMonth;
    constexpr qint64 kAll = SelectDateViewController::kAllTime;
    // Teacher rows 0, 1 and 2 are 3001, 3002 and 3003, and period row 4 is last month. In
    // RangeWithoutTeacher, row 2 is cancelled, so the teacher stays 0 while row 4 still sets the
    // dates.
    const std::vector<FilterFlow> flows{
        {"TeacherWithoutRange", {{S::Teacher, 1, true}}, 3002, kAll},
        {"TeacherWithRange", {{S::Period, 4, true}, {S::Teacher, 1, true}}, 3002, kLast},
        {"RangeWithoutTeacher", {{S::Teacher, 2, false}, {S::Period, 4, true}}, 0, kLast},
        {"RangeWithTeacher", {{S::Teacher, 2, true}, {S::Period, 4, true}}, 3003, kLast},
        // A cancelled period leaves no range behind the date button's back.
        {"CancelThenTeacher", {{S::Period, 4, false}, {S::Teacher, 0, true}}, 3001, kAll},
    };
    for (const FilterFlow &flow : flows) {
        SCOPED_TRACE(flow.name);
        WalletQueryViewController *records = openRecords();
        ASSERT_TRUE(records);
        for (const FilterStep &step : flow.steps) {
            ASSERT_TRUE(step.kind == S::Teacher ? pickTeacher(records, step.row, step.confirm)
                                                : pickPeriod(records, step.row, step.confirm));
        }
        EXPECT_EQ(sent(records), expected(flow.teacher, flow.period));
        const QString title = records->vcDate()->periodTitles().value(int(flow.period));
        EXPECT_EQ(records->dateBtn()->title(), title);
        // The screen is left so that the next flow starts with a new one and no filters carried
        // over.
        nav->popViewController(false);
        settle();
    }
}

// Ids, not names, must identify the choice: 3003 gets the name of 3002, is confirmed, and has to
// be the marked row when the picker opens again.
TEST_F(WalletRecords, TwoTeachersOfOneNameAreMarkedByTheConfirmedId)
{
    // 3002 and 3003 go by one name.
    const sys::DictionaryPtr teacher = seedInstitution().record(QStringLiteral("teachers"), 3003);
    ASSERT_TRUE(teacher);
    // The change is made on a copy and written back with saveRecord(), before the screen loads the
    // teachers.
    const sys::DictionaryPtr renamed = teacher->mutableCopy();
    renamed->set(QStringLiteral("teacherName"),
        seedInstitution().record(QStringLiteral("teachers"), 3002)->value("teacherName"));
    seedInstitution().saveRecord(QStringLiteral("teachers"), 3003, renamed);

    WalletQueryViewController *records = openRecords();
    ASSERT_TRUE(records);
    ASSERT_TRUE(pickTeacher(records, 2, true));
    EXPECT_EQ(records->teacherId(), QStringLiteral("3003"));
    SelectContactViewController *picker = openTeachers(records);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->nameArray().at(1), picker->nameArray().at(2));
    // A search by name would stop at row 1, the teacher 3002; {1, 2} shows that the id was used.
    EXPECT_EQ(picker->indexPathSel(), (ui::IndexPath{1, 2}));
    screenshot(QStringLiteral("wallet_records_teacher_picker"));
    ASSERT_TRUE(ui::test::tap(picker->okButton()));
    ASSERT_TRUE(idle(records));
    EXPECT_EQ(sent(records), expected(3003, SelectDateViewController::kAllTime));
}

TEST_F(WalletRecords, ACustomRangeShowsItsDaysOnTheDateButton)
{
    WalletQueryViewController *records = openRecords();
    ASSERT_TRUE(records);
    ASSERT_TRUE(ui::test::tap(records->dateBtn()));
    SelectDateViewController *picker = records->vcDate();
    ASSERT_TRUE(picker);
    screenshot(QStringLiteral("wallet_records_period_picker"));
    ASSERT_TRUE(tapRow(picker->tableView(), 0, SelectDateViewController::kCustom));
    ASSERT_TRUE(until([this] { return qobject_cast<CustomDateViewController *>(top()); }));
    auto *custom = qobject_cast<CustomDateViewController *>(top());
    ZQTextFieldView *start = custom->dateCell(0)->textField();
    ui::DatePicker *wheel = start->datePicker();
    // Three days earlier, say 7 March instead of 10 March, so that the range differs from the one
    // first shown. The handler is then called by hand, so the test does not rely on setDate()
    // announcing the change.
    wheel->setDate(wheel->date().addDays(-3));
    custom->beginDateChange(wheel);
    EXPECT_TRUE(start->becomeFirstResponder());
    screenshot(QStringLiteral("wallet_records_custom_range"));
    start->resignFirstResponder();
    // Read before OK is tapped, because the screen leaves the stack then and may be gone when the
    // values are compared.
    const QString begin = custom->beginDateString();
    const QString end = custom->endDateString();
    ASSERT_TRUE(ui::test::tap(custom->okBtn()));
    ASSERT_TRUE(until([this, records] { return top() == records; }));
    // Still open: the range counts once the period picker confirms it.
    EXPECT_FALSE(picker->hidden());
    ASSERT_TRUE(ui::test::tap(picker->okButton()));
    ASSERT_TRUE(idle(records));
    auto params = sys::Dictionary::create(
        {{"page", 1}, {"start_time", begin + " 00:00:00"}, {"end_time", end + " 23:59:59"}});
    EXPECT_EQ(sent(records), sys::Value(params));
    RecordFilterController *filter = records->filter();
    // For a custom range the button's own title is empty; a separate view shows a fixed text on
    // the left and the two days, one above the other, on the right.
    EXPECT_TRUE(records->dateBtn()->title().isEmpty());
    ASSERT_TRUE(filter->customDateView());
    EXPECT_FALSE(filter->customDateView()->isHidden());
    EXPECT_EQ(filter->customLeftLabel()->text(), RecordFilterController::kCustomTitle);
    EXPECT_EQ(filter->customRightLabel()->text(), begin + "\n" + end);
    EXPECT_EQ(filter->customRightLabel()->textColor(), UIColorQMConstant::zq_gray_500());
    screenshot(QStringLiteral("wallet_records_custom_on_button"));
}

TEST_F(WalletRecords, PagesDownAndTheIndicatorsEndOnAnAnswerWithoutData)
{
    WalletQueryViewController *records = openRecords();
    ASSERT_TRUE(records);
    WalletQueryViewModel *model = records->viewModel();
    ASSERT_TRUE(model->hasMore());
    EXPECT_FALSE(records->refreshFooter()->isHidden());
    const qsizetype firstPage = model->records().size();
    while (model->hasMore()) {
        // The footer is started from code and idle() waits for each page, so hasMore() is read
        // again only after the answer is in.
        records->refreshFooter()->beginRefreshing();
        ASSERT_TRUE(idle(records));
    }
    EXPECT_GT(model->records().size(), firstPage);
    EXPECT_TRUE(records->refreshFooter()->isHidden());

    // No request is in flight while the route changes.
    _payHost->route(QStringLiteral("wallet/tradeRecord"),
        [](platformserver::PayRequest &) { return platformserver::PayReply::ok(); });
    const qsizetype shown = model->records().size();
    records->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(idle(records));
    // No data is different from an empty page: an answer with an empty records list clears the
    // list, while this one carries no data at all and leaves the shown records in place.
    EXPECT_FALSE(model->data());
    EXPECT_EQ(model->records().size(), shown) << "the list stays";
}

}  // namespace
}  // namespace wallettest
