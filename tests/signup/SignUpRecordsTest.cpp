// The sign-up records screen against a scripted server: the four kinds with their requests,
// caches and empty texts, taps and row buttons, and the search with its own results only.
#include "signup/SignUpTestSupport.h"

#include "api/ZQFileManager.h"
#include "framework/NoDataCell.h"
#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"
#include "shell/ViewControllerManager.h"
#include "signup/ChargeOnlineViewController.h"
#include "signup/ChargeViewController.h"
#include "signup/LessonsNodataCell.h"
#include "signup/OrderFinishSearchFilter.h"
#include "signup/SearchSignUpHelper.h"
#include "signup/SignUpList.h"
#include "signup/SignUpListSearchViewController.h"
#include "signup/SignUpListViewController.h"
#include "signup/SignUpRecordViewController.h"
#include "signup/SignUpSuccessViewController.h"
#include "signup/SignUpTableViewCell.h"
#include "signup/SignUpViewController.h"
#include "sys/FileWriteQueue.h"
#include "sys/Json.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"

#include <QFile>

namespace {

using namespace signuptest;
using testsupport::RecordedRequest;
using testsupport::Reply;

// The tabs and the search post to this one path; the `type` and `key` parameters tell their
// requests apart.
const QString kListPath = QStringLiteral("/app/baoming/list.do");

// Twelve records: kinds 1, 2 and 3 in turn, two pages of ten for "0" and the search.
QByteArray recordJson(int n)
{
    // The kind follows from the number: records 1, 2 and 3 get 2, 3 and 1, and so on, so each kind
    // has four of the twelve records. Tests that pick a row by its kind depend on this order.
    const int status = n % 3 + 1;
    return QStringLiteral(R"({"status": %1, "signupPurchaseId": "SP%2", "tradeNo": "T%2",
        "studentName": "学生%2", "studentMobile": "1381234%3", "totalPrice": %4,
        "signUpTime": 1765000000000, "updateTime": 1765003600000, "createTime": 1765007200000,
        "courseInfos": [{"courseName": "钢琴"}]})")
        .arg(status)
        .arg(n)
        .arg(n, 4, 10, QLatin1Char('0'))
        .arg(n == 1 ? QStringLiteral("299.995") : QStringLiteral("100"))
        .toUtf8();
}

// Answers list requests from generated records, so the expected counts, ids and names in the tests
// all follow from `recordJson`. The helpers drive the screen through its own handlers and then
// wait on its state.
class SignUpRecordsTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        hostInTabBar();
        server.routeReply("POST", kFastPayPath,
            Reply::json(okAnswer(R"({"url": "https://m.test/quick?", "isShow": true})")));
        // The handler runs anew for each request and reads `emptyTypes` at that moment, so a test
        // can still change the answers after SetUp.
        server.route("POST", kListPath, [this](const RecordedRequest &r) { return page(r); });
    }

    // Plays the list endpoint: filters the twelve records by kind and search text, then cuts out
    // one page of ten. With type "0", page 1 holds ten rows and reports more (10 < 12); page 2
    // holds the last two and reports none (20 < 12 is false).
    Reply page(const RecordedRequest &r)
    {
        const QString type = paramOf(r, QStringLiteral("type"));
        const QString key = paramOf(r, QStringLiteral("key"));
        // Checked before the kinds, so this search text fails whatever type comes with it.
        if (key == u"boom")
            return Reply::json(failAnswer(500, QStringLiteral("服务暂不可用")));
        if (emptyTypes.contains(type))
            return Reply::json(okAnswer(R"({"list": [], "has_more": false})"));
        QList<QByteArray> rows;
        for (int n = 1; n <= 12; ++n) {
            // An empty type counts as all kinds, like "0": the search sends no kind of its own.
            const bool kind = type.isEmpty() || type == u"0" || type.toInt() == n % 3 + 1;
            // The text is looked for in the whole JSON row, not in chosen fields. "12340004" is
            // found in the mobile number 13812340004 of record 4 alone, while "学生1" matches
            // records 1, 10, 11 and 12.
            if (kind && (key.isEmpty() || recordJson(n).contains(key.toUtf8())))
                rows << recordJson(n);
        }
        // A missing or unreadable cursor converts to 0 and is raised to 1, which keeps the offset
        // below from going negative. The answer sends back the number of the page it holds, not of
        // the following one.
        const int cursor = std::max(1, paramOf(r, QStringLiteral("next_cursor")).toInt());
        const QList<QByteArray> shown = rows.mid((cursor - 1) * 10, 10);
        QByteArray list;
        for (const QByteArray &row : shown)
            list += (list.isEmpty() ? "" : ",") + row;
        const bool more = cursor * 10 < rows.size();
        return Reply::json(
            okAnswer("{\"list\": [" + list + "], \"has_more\": " + (more ? "true" : "false")
                + ", \"next_cursor\": " + QByteArray::number(cursor) + "}"));
    }

    // Opens the screen as the app's factory makes it and returns once the first tab has its
    // answer. Set `emptyTypes` and any replaced routes before calling this, or the first tab will
    // have loaded without them.
    SignUpRecordViewController *openRecords()
    {
        auto *records = qobject_cast<SignUpRecordViewController *>(
            ViewControllerManager::makeScreen(SignUpRecordViewController::kClassName));
        EXPECT_TRUE(records);
        open(records);
        // A status of 2 or more has to cover an empty answer as well as one with rows, since the
        // test of the empty tabs comes through here too.
        EXPECT_TRUE(until([records] { return listOf(records->pages().at(0))->status() >= 2; }));
        return records;
    }
    static SignUpList *listOf(SignUpListViewController *page)
    {
        return qobject_cast<SignUpList *>(page->listData());
    }
    // Returns a copy of the list requests recorded so far, leaving out those to other paths. Tests
    // compare its size before and after a step to prove that the step did or did not ask the
    // server.
    std::vector<RecordedRequest> listRequests() const
    {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest &r : server.requests())
            if (r.path == kListPath)
                out.push_back(r);
        return out;
    }
    // Shows the tab and waits for its first answer.
    void showTab(SignUpRecordViewController *records, int index)
    {
        // The index is set first because the handler, called by hand here, is given the control
        // itself. The wait below is for a state, not for a new request: a tab that already has its
        // answer passes at once.
        records->segmentedControl()->setSelectedSegmentIndex(index);
        records->changeSegmentControl(records->segmentedControl());
        SignUpListViewController *page = records->pages().at(index);
        ASSERT_TRUE(until([page] { return listOf(page)->status() >= 2; }));
    }
    // Asks the data source directly, so a row can be checked whether or not the table shows it.
    // Each call may yield another cell, and `keep` holds them all until TearDown.
    ui::TableViewCell *rowOf(ui::TableView *table, int row)
    {
        return keep(
            table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0)));
    }
    // The voucher, when it is the screen opened last.
    SignUpSuccessViewController *voucher() const
    {
        // The cast gives null while another screen is on top, which lets the tests use this as the
        // condition they wait for.
        return qobject_cast<SignUpSuccessViewController *>(top());
    }
    void back()
    {
        nav->popViewController(false);
        settle();
    }
    // Opens the search and sends the text with the keyboard's search key.
    void search(SignUpRecordViewController *records, const QString &text)
    {
        if (!records->isShowSearchBar())
            records->searchOrderAction(nullptr);
        settle();
        // Fetched on each call and not stored, because ending a search leaves the screen without a
        // search controller.
        ui::SearchBar *bar = records->searchController()->searchBar();
        bar->setText(QStringLiteral(""));
        // Clears the screen's search string along with the bar. Otherwise a second search in the
        // same open bar would type its text after the first one's.
        records->textDidChange(bar, QStringLiteral(""));
        ui::test::activate();
        bar->becomeFirstResponder();
        ui::test::typeText(text);
        EXPECT_EQ(records->searchString(), text);
        records->searchBarSearchButtonClicked(bar);
    }
    // Gives null when the first row of the results is some other cell, such as a found record;
    // callers assert on it before use.
    LessonsNodataCell *emptyResult(SignUpRecordViewController *records)
    {
        ui::TableView *table = records->searchHelper()->tableView();
        return qobject_cast<LessonsNodataCell *>(rowOf(table, 0));
    }

    // Values of `type` that are answered with an empty list. The tabs send "0" to "3".
    QStringList emptyTypes;
};

TEST_F(SignUpRecordsTest, TabsAskTheirKindPageByPageAndKeepTheirCaches)
{
    SignUpRecordViewController *records = openRecords();
    EXPECT_EQ(records->title(), QStringLiteral("报名记录"));
    EXPECT_EQ(records->segmentedControl()->selectedSegmentIndex(), 0);
    const QStringList titles = {"all", "completed", "awaiting_payment", "awaiting_sign_up"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // `openRecords` has already loaded tab 0, so switching starts with tab 1.
        if (i > 0)
            showTab(records, i);
        EXPECT_EQ(records->currentSelectedIndex(), quint64(i));
        // The newest request belongs to this tab because `showTab` has waited for its answer.
        const RecordedRequest r = listRequests().back();
        EXPECT_EQ(paramOf(r, QStringLiteral("type")), QString::number(i));
        EXPECT_EQ(paramOf(r, QStringLiteral("key")), QStringLiteral(""));
        EXPECT_EQ(paramOf(r, QStringLiteral("next_cursor")), QStringLiteral("1"));
        // All kinds give a full first page of ten out of twelve; a single kind has four records
        // and fits on one page.
        EXPECT_EQ(records->pages().at(i)->listData()->list()->count(), i == 0 ? 10 : 4);
        screenshot(QStringLiteral("signup_records_") + titles.at(i));
    }
    // The second page of all kinds asks for cursor 2.
    SignUpListViewController *all = records->pages().at(0);
    // Counted before `getMore`, so that the check below proves exactly one further request for the
    // two remaining rows.
    const qsizetype before = listRequests().size();
    all->listData()->getMore();
    ASSERT_TRUE(until([all] { return all->listData()->list()->count() == 12; }));
    ASSERT_EQ(listRequests().size(), size_t(before + 1));
    EXPECT_EQ(paramOf(listRequests().back(), QStringLiteral("next_cursor")), QStringLiteral("2"));
    EXPECT_FALSE(all->listData()->hasMore());

    // Each kind left its first page in a file of its own; a new page of a kind shows it at once.
    sys::FileWriteQueue::shared().drain();
    for (const QString type : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(qPrintable(type));
        EXPECT_TRUE(QFile::exists(ZQFileManager::getAccountCacheFilePath("SignUpList_" + type)));
        SignUpListViewController page;
        // The loop does not run between this call and the checks, so the rows cannot come from a
        // new answer. For "0" there are 12 of them: the first ten and the two that `getMore`
        // added.
        page.setOrderType(type);
        EXPECT_EQ(page.listData()->status(), ZQListData::kStatusHasItems);
        EXPECT_EQ(page.listData()->list()->count(), type == u"0" ? 12 : 4);
    }
}

TEST_F(SignUpRecordsTest, EmptyTabsSayWhatTheyLack)
{
    // Has to be set before the screen opens, since tab 0 asks for its list at once.
    emptyTypes = QStringList{"0", "1", "2", "3"};
    SignUpRecordViewController *records = openRecords();
    // In tab order, so entry `i` is the text for type `i`.
    const QStringList texts
        = {QStringLiteral("当前还没有报名记录"), QStringLiteral("当前还没有已完成报名记录"),
            QStringLiteral("当前还没有待收款报名记录"), QStringLiteral("当前还没有待报名记录")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (i > 0)
            showTab(records, i);
        SignUpListViewController *page = records->pages().at(i);
        // With no records the table still supplies a row 0, a cell of another class that carries
        // the text. The cast fails if a record cell comes back instead.
        auto *row = qobject_cast<NoDataCell *>(rowOf(page->tableView(), 0));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->infoLableView()->text(), texts.at(i));
    }
    screenshot(QStringLiteral("signup_records_empty"));
}

TEST_F(SignUpRecordsTest, RowTapsAndButtonsOpenByKind)
{
    SignUpRecordViewController *records = openRecords();
    SignUpListViewController *all = records->pages().at(0);
    auto recordAt = [all](int row) { return all->listData()->list()->at(row); };
    // Rows 0, 1, 2 are of kinds 2, 3 and 1 (records 1, 2, 3).
    ASSERT_EQ(SignUpTableViewCell::statusOf(recordAt(0)), 2);
    ASSERT_EQ(SignUpTableViewCell::statusOf(recordAt(1)), 3);
    ASSERT_EQ(SignUpTableViewCell::statusOf(recordAt(2)), 1);

    // Awaiting sign-up: only a toast.
    all->didSelectRowAtIndexPath(all->tableView(), ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(until([all] { return toastOn(all->view()) == u"待报名"; }));
    EXPECT_EQ(top(), records);
    // Still set, as no screen was opened; the voucher below clears it.
    EXPECT_TRUE(all->needRefresh());

    // Awaiting payment: the voucher, unpaid, without its finish button; the tab then keeps its
    // rows when shown again.
    all->didSelectRowAtIndexPath(all->tableView(), ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(until([this] { return voucher(); }));
    EXPECT_FALSE(voucher()->chargingCompleted());
    EXPECT_TRUE(voucher()->hideFinishButton());
    EXPECT_EQ(voucher()->dicSignupInfo()["signupPurchaseId"].toString(), QStringLiteral("SP1"));
    EXPECT_FALSE(all->needRefresh());
    // Counted with the voucher already open, so a request made by the tap itself would not blur
    // the check. What is tested is that coming back asks for nothing.
    const qsizetype asked = listRequests().size();
    back();
    settle();
    EXPECT_EQ(listRequests().size(), size_t(asked));

    // A completed record's voucher is paid.
    all->didSelectRowAtIndexPath(all->tableView(), ui::IndexPath::forRow(2, 0));
    ASSERT_TRUE(until([this] { return voucher(); }));
    EXPECT_TRUE(voucher()->chargingCompleted());
    back();

    // The buttons: the sign-up form with the money received, the charging screen, nothing.
    auto press = [this, all](int row) {
        auto *cell = qobject_cast<SignUpTableViewCell *>(rowOf(all->tableView(), row));
        ASSERT_TRUE(cell);
        cell->buttonClickAction(cell->payButton());
    };
    // Row 1 is record 2, of kind 3: its money is already in, so the form opens as charged, with
    // the record's price of 100 as the amount received.
    press(1);
    ASSERT_TRUE(until([this] { return qobject_cast<SignUpViewController *>(top()); }));
    auto *form = qobject_cast<SignUpViewController *>(top());
    EXPECT_TRUE(form->chargingCompleted());
    EXPECT_EQ(form->signupPurchaseId(), QStringLiteral("SP2"));
    EXPECT_EQ(form->receivedMoney(), sys::Decimal::fromString(QStringLiteral("100")));
    EXPECT_EQ(form->fastPayUrl(), QStringLiteral("https://m.test/quick?"));
    // The student is typed on the form, not taken from the record.
    EXPECT_EQ(form->studentName(), QString(""));
    EXPECT_EQ(form->studentMobile(), QString(""));
    back();
    press(0);
    ASSERT_TRUE(until([this] { return qobject_cast<ChargeViewController *>(top()); }));
    auto *charge = qobject_cast<ChargeViewController *>(top());
    EXPECT_EQ(charge->signupPurchaseId(), QStringLiteral("SP1"));
    // The three decimals are deliberate: a price rounded to two places on its way here, to 300.00
    // or 299.99, would fail this check.
    EXPECT_EQ(charge->totalPrice(), sys::Decimal::fromString(QStringLiteral("299.995")));
    EXPECT_EQ(charge->tradeNo(), QStringLiteral("T1"));
    EXPECT_EQ(charge->fastPayUrl(), QStringLiteral("https://m.test/quick?"));
    // The text message's number is typed there, not taken from the record.
    charge->didSelectRowAtIndexPath(charge->tableView(), ui::IndexPath::forRow(2, 0));
    ASSERT_TRUE(until([this] { return qobject_cast<ChargeOnlineViewController *>(top()); }));
    EXPECT_EQ(
        qobject_cast<ChargeOnlineViewController *>(top())->mobileTextField()->text(), QString());
    back();
    // Its way back (where the text message returns to) leads to the records.
    ASSERT_TRUE(charge->finishAction());
    charge->finishAction()();
    ASSERT_TRUE(until([this, records] { return top() == records; }));
    EXPECT_EQ(top(), records);
    // Row 2 is a completed record, whose button must leave the screen where it is.
    press(2);
    settle();
    EXPECT_EQ(top(), records);
}

TEST_F(SignUpRecordsTest, FailedQuickChargeAddressSaysWhy)
{
    // Replaces the good answer from SetUp, and does so before the screen opens, so the failure is
    // what the page gets. The toast joins a fixed text and the server's message, and the address
    // stays empty.
    server.routeReply("POST", kFastPayPath, Reply::json(failAnswer(500, QStringLiteral("维护中"))));
    SignUpRecordViewController *records = openRecords();
    SignUpListViewController *all = records->pages().at(0);
    ASSERT_TRUE(until([all] { return toastOn(all->view()) == u"获取快速收费地址失败：维护中"; }));
    EXPECT_EQ(all->fastPayUrl(), QStringLiteral(""));
}

TEST_F(SignUpRecordsTest, SearchShowsOnlyItsOwnAnswer)
{
    SignUpRecordViewController *records = openRecords();
    records->searchOrderAction(nullptr);
    settle();
    SignUpListSearchViewController *page = records->vcSearchOrderList();
    ASSERT_TRUE(page);
    // The search page is a child laid over the whole records screen, not a screen pushed on the
    // stack. This is why `top()` still gives the records while a search is open.
    EXPECT_EQ(page->parentViewController(), records);
    EXPECT_EQ(page->view()->frame(), records->view()->bounds());
    EXPECT_FALSE(page->needRefresh());
    EXPECT_EQ(records->searchController()->searchBar()->placeholder(),
        QStringLiteral("学生姓名/手机号/缴费编号"));

    // The search key with nothing typed sends nothing.
    const qsizetype asked = listRequests().size();
    search(records, QString(""));
    settle();
    EXPECT_EQ(listRequests().size(), size_t(asked));

    screenshot(QStringLiteral("signup_records_search_open"));

    // Before the answer the row is blank, whatever other lists finish meanwhile (a tab of
    // this screen, the orders screen posting without an object); no match then says so.
    search(records, QStringLiteral("无此人"));
    // The finish notification is shared by several lists, so the search has to tell its own from
    // the others. Both posts come while its request is still open, and neither may mark it as
    // finished.
    OrderFinishSearchFilter::postFinish(records->pages().at(1));
    sys::NotificationCenter::defaultCenter().post(
        OrderFinishSearchFilter::kOrderFinishNotification);
    EXPECT_FALSE(records->searchHelper()->isSearchFinishLoading());
    LessonsNodataCell *blank = emptyResult(records);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->tipImageView()->isHidden());
    EXPECT_EQ(blank->infoLableView()->text(), QStringLiteral(""));
    // From here the loop runs and the real answer arrives. The same row then changes from blank to
    // the "not found" text with its picture.
    ASSERT_TRUE(until([records] { return records->searchHelper()->isSearchFinishLoading(); }));
    const RecordedRequest r = listRequests().back();
    EXPECT_EQ(paramOf(r, QStringLiteral("type")), QStringLiteral(""));
    EXPECT_EQ(paramOf(r, QStringLiteral("key")), QStringLiteral("无此人"));
    LessonsNodataCell *none = emptyResult(records);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->tipImageView()->isHidden());
    EXPECT_EQ(none->infoLableView()->text(), QStringLiteral("没有找到该订单"));
    screenshot(QStringLiteral("signup_records_search_none"));

    // A match; then a tab refreshing leaves the results alone.
    search(records, QStringLiteral("12340004"));
    ASSERT_TRUE(until([records] { return records->searchHelper()->searchList().size() == 1; }));
    SignUpListViewController *completed = records->pages().at(1);
    const qsizetype before = listRequests().size();
    completed->refresh();
    // Two waits: the first proves that the refresh reached the server, the second that the tab has
    // finished with it. Checking the results any earlier could miss a late overwrite.
    ASSERT_TRUE(until([this, before] { return listRequests().size() > size_t(before); }));
    ASSERT_TRUE(until([completed] { return !completed->listData()->isOperation(1); }));
    ASSERT_EQ(records->searchHelper()->searchList().size(), 1);
    EXPECT_EQ(records->searchHelper()->searchList().at(0)["studentName"].toString(),
        QStringLiteral("学生4"));

    // The search keeps no file of its rows.
    EXPECT_TRUE(qobject_cast<SignUpList *>(page->listData())->cacheFilePath().isNull());
    // A tab's file is named by this prefix and its type. The search has no type, so a file of its
    // rows would have the bare prefix as its name.
    EXPECT_FALSE(QFile::exists(ZQFileManager::getAccountCacheFilePath("SignUpList_")));

    // A failed search says why, and is no "not found".
    search(records, QStringLiteral("boom"));
    ASSERT_TRUE(until([records] { return toastOn(records->view()->window()) == u"服务暂不可用"; }));
    // The row of the search before, record 4, stays after the failure, and the tap below relies on
    // it.
    EXPECT_EQ(records->searchHelper()->searchList().size(), 1);

    // A result opens its voucher and ends the search.
    records->searchHelper()->didSelectRowAtIndexPath(
        records->searchHelper()->tableView(), ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(until([this] { return voucher(); }));
    EXPECT_EQ(voucher()->dicSignupInfo()["signupPurchaseId"].toString(), QStringLiteral("SP4"));
    EXPECT_FALSE(records->isShowSearchBar());
    EXPECT_EQ(records->searchController(), nullptr);
    EXPECT_TRUE(records->searchHelper()->searchList().isEmpty());
    EXPECT_EQ(page->searchStr(), QStringLiteral(""));
    EXPECT_EQ(page->parentViewController(), nullptr);
    EXPECT_EQ(page->view()->superview(), nullptr);
}

TEST_F(SignUpRecordsTest, CancellingTheSearchClearsIt)
{
    SignUpRecordViewController *records = openRecords();
    search(records, QStringLiteral("学生1"));
    // Waits for rows first, so that the checks after cancelling prove they were removed and not
    // merely never loaded.
    ASSERT_TRUE(until([records] { return !records->searchHelper()->searchList().isEmpty(); }));
    // What the bar's cancel button does.
    records->searchController()->setActive(false, true);
    ASSERT_TRUE(until([records] { return !records->isShowSearchBar(); }));
    // Cancelling takes the page out of the screen but does not destroy it; the next search
    // attaches this same object again. Its list therefore has to be emptied, or old rows would
    // come back with it.
    SignUpListSearchViewController *page = records->vcSearchOrderList();
    EXPECT_TRUE(records->searchHelper()->searchList().isEmpty());
    EXPECT_FALSE(records->searchHelper()->isSearchFinishLoading());
    EXPECT_EQ(page->parentViewController(), nullptr);
    EXPECT_TRUE(page->listData()->list()->isEmpty());
    // The next search starts blank.
    records->searchOrderAction(nullptr);
    settle();
    EXPECT_TRUE(records->isShowSearchBar());
    EXPECT_EQ(page->parentViewController(), records);
    EXPECT_TRUE(records->searchHelper()->searchList().isEmpty());
    // Its search key sends nothing until something is typed again.
    const qsizetype asked = listRequests().size();
    // Presses the key directly instead of through `search`, which clears the text itself and would
    // hide a search string left over from the cancelled search.
    records->searchBarSearchButtonClicked(records->searchController()->searchBar());
    settle();
    EXPECT_EQ(listRequests().size(), size_t(asked));
}

}  // namespace
