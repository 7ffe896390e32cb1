// The SMS centre: its record answers as the screen reads them, each kind of history row, and the
// screen against the local platform (paging, the notice switch and its confirmation, an empty
// history, a failed reload that keeps what was shown, the discover page's flag).
#include "api/APIManager.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQDiscoverSMSNewStore.h"
#include "framework/QMErrorView.h"
#include "framework/UIColorQMConstant.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshView.h"
#include "ui/Switch.h"
#include "ui/testing/Driver.h"
#include "wallet/WalletScreenTesting.h"
#include "wallet/ZQSMSHeaderView.h"
#include "wallet/ZQSMSPayViewController.h"
#include "wallet/ZQSMSServiceCell.h"
#include "wallet/ZQSMSServiceViewController.h"

namespace wallettest {
namespace {

// Tests the SMS centre at three levels: answers handed straight to the screen, records handed
// straight to a cell, and the whole screen on a server whose stored records the tests read and
// change. The two names here select the account and the history in that store. Screen tests open
// the centre by class name, wait until its rows are in and its overlays gone, act by taps, and
// then compare both the screen and the store. Stopping the server is how a failed change or reload
// is produced, so nothing after it in a test can load again.
const QString kAccountKind = QStringLiteral("sms_accounts");
const QString kRecordKind = QStringLiteral("sms_records");

sys::Value smsJson(const char *text)
{
    return sys::Json::parse(QByteArray(text));
}

// The colour of the run at a position of a label's attributed text.
std::optional<ui::Color> colourAt(const ui::Label *label, int index)
{
    // Gives no colour both when the label has no attributed text and when the run sets none, so
    // callers cannot tell the two apart.
    const std::optional<ui::AttributedString> text = label->attributedText();
    return text ? text->attributesAt(index).color : std::nullopt;
}

// An inline picture is an attachment on the first character. The empty check comes before the look
// at position 0, which an empty text does not have.
bool hasPicture(const ui::Label *label)
{
    const std::optional<ui::AttributedString> text = label->attributedText();
    return text && !text->isEmpty() && text->attributesAt(0).attachment.has_value();
}

// Helpers around an opened centre and the account behind it. The waiting ones return a bool, so
// that a test can assert them and stop where the screen got stuck.
class SMSCentre : public WalletScreenTest {
protected:
    // Returns null after a recorded failure if the name does not give this screen, so tests assert
    // the result before they go on.
    ZQSMSServiceViewController *openCentre()
    {
        auto *centre = qobject_cast<ZQSMSServiceViewController *>(
            ViewControllerManager::makeScreen(ZQSMSServiceViewController::kClassName));
        EXPECT_TRUE(centre);
        if (!centre)
            return nullptr;
        open(centre);
        return centre;
    }
    static QString countShown(ZQSMSServiceViewController *centre)
    {
        return centre->headerView()->smsCountLabel()->text();
    }
    // Loaded: the rows of the first page are in and no overlay shows.
    static bool loaded(ZQSMSServiceViewController *centre, int rows)
    {
        // Looks at one moment and does not wait itself, so it is used inside until. The row count
        // must differ from the one before the load, or the old rows would satisfy it at once.
        return centre->dataArray().size() == rows && noToastOn(centre->view());
    }
    // No request in flight and no overlay: every answer so far has been drawn.
    static bool idle(ZQSMSServiceViewController *centre)
    {
        // Needed after a change of the switch, when the number of rows stays the same and cannot
        // show that the reload has finished.
        return until([centre] {
            const APIManager *queue = APIManager::shareInstance();
            // A request may be running or still queued behind others; both lists must be empty.
            if (!queue->connectionQueue().empty() || !queue->waitConnectionQueue().empty())
                return false;
            for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(centre->view())) {
                // An overlay that is hidden or no longer showing may still be attached to the view
                // and does not hold the wait.
                if (!hud->isHidden() && hud->isShowing())
                    return false;
            }
            return true;
        });
    }
    // Reads the store anew on every call, so it can be polled for a change made by the platform.
    // The result is a copy: edits to it take effect only through saveAccount.
    sys::DictionaryPtr account()
    {
        return seedInstitution().recordsAfter(kAccountKind).front()->mutableCopy();
    }
    // Writes the record back under the id it carries, so the copy must keep its id.
    void saveAccount(const sys::DictionaryPtr &changed)
    {
        seedInstitution().saveRecord(kAccountKind, changed->value("id").toInt(), changed);
    }
    // The most recent alert on screen, or null when there is none, which is also how the tests
    // check that no question was asked.
    static ui::AlertView *alert()
    {
        const QList<ui::AlertView *> shown = ui::AlertView::visibleAlerts();
        return shown.isEmpty() ? nullptr : shown.last();
    }
    // Taps the switch off and answers the confirmation with the button of that title.
    static void switchOffAnswering(ZQSMSServiceViewController *centre, const QString &answer)
    {
        ASSERT_TRUE(ui::test::tap(centre->headerView()->switcher()));
        ASSERT_TRUE(until([] { return alert() != nullptr; }));
        EXPECT_EQ(alert()->message(), ZQSMSHeaderView::kCloseAlertMessage);
        EXPECT_TRUE(alert()->title().isEmpty());
        // Kept in a variable so that the index, the title and the tap all refer to the same alert.
        ui::AlertView *shown = alert();
        // Anything but the cancel title selects the first other button. The title check below then
        // fails if that button does not carry the wanted answer.
        const int index = answer == ZQSMSHeaderView::kCancelTitle ? shown->cancelButtonIndex()
                                                                  : shown->firstOtherButtonIndex();
        EXPECT_EQ(shown->buttonTitleAtIndex(index), answer);
        ASSERT_TRUE(ui::test::tap(shown->buttonAtIndex(index)));
        // The alert must be gone before the test goes on, as a later search for an alert would
        // otherwise find this one.
        ASSERT_TRUE(until([] { return alert() == nullptr; }));
    }
};

// Hands answers to recordsArrived without any request, so the page number and the fields of an
// answer can be combined freely.
TEST(SMSCentreAnswers, TheHeaderThePagingAndTheRowsFollowEachAnswer)
{
    struct Case {
        const char *name;
        const char *answer;
        qint64 requestedPage;
        QString count;
        bool switchOn;
        bool tagShown;
        qint64 nextPage;
        bool footerShown;
        int rows;  // after the answer, with one row already loaded
    };
    // An answer to page 1 replaces the loaded row and one to page 2 adds to it: 1 + 2 = 3 rows.
    // The count is read from a number or a text. Without a pager the next page is 0 and the footer
    // is hidden; without the info the count is "0", the switch off and the tag empty, though the
    // rows and the paging still apply.
    const Case cases[] = {
        {"more pages",
            R"({"info":{"leftCount":1000,"status":1,"message":"充值享优惠","smsValue":0.1},
                "pager":{"nextPage":2,"hasMore":true},"list":[{"opType":1,"opCount":300}]})",
            1, QStringLiteral("1000"), true, true, 2, true, 1},
        {"last page appends",
            R"({"info":{"leftCount":"88","status":0},"pager":{"nextPage":3,"hasMore":false},
                "list":[{"opType":2,"opCount":500},{"opType":11,"status":1}]})",
            2, QStringLiteral("88"), false, false, 3, false, 3},
        {"no pager", R"({"info":{"leftCount":5},"list":[]})", 1, QStringLiteral("5"), false, false,
            0, false, 0},
        {"no info", R"({"pager":{"nextPage":2,"hasMore":true},"list":[{"opType":5}]})", 1,
            QStringLiteral("0"), false, false, 2, true, 1},
    };
    for (const Case &c : cases) {
        ZQSMSServiceViewController centre;
        // Asking for the view builds it, so the header, table and footer exist before the first
        // answer is drawn.
        ASSERT_TRUE(centre.view());
        // Loads one row first, so that replacing and appending give different counts.
        centre.recordsArrived(1, smsJson(R"({"list":[{"opType":1,"opCount":100}]})"));
        centre.recordsArrived(c.requestedPage, smsJson(c.answer));
        ZQSMSHeaderView *header = centre.headerView();
        EXPECT_EQ(header->smsCountLabel()->text(), c.count) << c.name;
        EXPECT_EQ(header->switcher()->isOn(), c.switchOn) << c.name;
        EXPECT_EQ(header->tipLabel()->text().isEmpty(), !c.tagShown) << c.name;
        EXPECT_EQ(centre.page(), c.nextPage) << c.name;
        EXPECT_EQ(!centre.refreshFooter()->isHidden(), c.footerShown) << c.name;
        EXPECT_EQ(centre.dataArray().size(), c.rows) << c.name;
        // The empty state shows exactly when there is no row.
        EXPECT_EQ(centre.view()->findChild<QMErrorView *>() != nullptr, c.rows == 0) << c.name;
    }
}

// The kind of an entry decides its status text, and for a sending task the state decides as well.
TEST(SMSCentreRows, EachKindOfEntryShowsItsCountsOrItsState)
{
    struct Case {
        const char *record;
        QString status;
        std::optional<ui::Color> statusColour;  // of the status text's first character
        bool statusPicture;
        bool titlePicture;
        QString refused;  // empty: the lower labels are hidden
        QString charged;
    };
    const ui::Color orange = UIColorQMConstant::zq_orange();
    const ui::Color red = UIColorQMConstant::zq_red();
    // Kinds 1 and 2 add messages and show "+" with the count; kind 2 also has a picture before its
    // title. Kind 11 is a sending task: without a status it is still running, 1 is finished and 2
    // has failed. The finished one shows 120 sent, 3 refused and 117 charged, the last taken from
    // the record. Kind 5 shows no status at all.
    const Case cases[] = {
        {R"({"opType":1,"opCount":300,"opInfo":"购买短信300条"})", QStringLiteral("+300条"), orange,
            false, false, {}, {}},
        {R"({"opType":2,"opCount":500,"opInfo":"平台赠送"})", QStringLiteral("+500条"), orange,
            false, true, {}, {}},
        {R"({"opType":11,"opCount":96,"opInfo":"上课提醒"})", QStringLiteral("\uFFFC发送中"),
            std::nullopt, true, false, {}, {}},
        {R"({"opType":11,"status":1,"opCount":120,"failCount":3,"succCount":117,"opInfo":"邀请"})",
            QStringLiteral("发送人数:120"), std::nullopt, false, false,
            QStringLiteral("拒收人数:3"), QStringLiteral("实扣短信条数:117")},
        {R"({"opType":11,"status":2,"opCount":18,"opInfo":"调课通知"})", QStringLiteral("发送失败"),
            red, false, false, {}, {}},
        {R"({"opType":5,"opCount":7,"opInfo":"规则调整"})", QString(), std::nullopt, false, false,
            {}, {}},
    };
    // One cell takes all cases in turn, so the labels shown for the finished task must be hidden
    // again for the failed one after it.
    ZQSMSServiceCell cell(ui::TableViewCell::Style::Default, ZQSMSServiceCell::kIdentifier);
    cell.setFrame(ui::Rect(0, 0, 375, 80));
    for (const Case &c : cases) {
        cell.prepareForReuse();
        const ZQSMSServiceModelPtr record = ZQSMSServiceModel::fromJSON(smsJson(c.record));
        cell.setModel(record);
        EXPECT_EQ(cell.statusLabel()->text(), c.status) << c.record;
        EXPECT_EQ(hasPicture(cell.statusLabel()), c.statusPicture) << c.record;
        EXPECT_EQ(hasPicture(cell.nameLabel()), c.titlePicture) << c.record;
        // Compares the end only, because a title picture puts a character of its own before the
        // text.
        EXPECT_TRUE(cell.nameLabel()->text().endsWith(record->operationInfo)) << c.record;
        // Cases without an expected colour skip this check; for the running task, position 0 is
        // the picture.
        if (c.statusColour) {
            EXPECT_EQ(colourAt(cell.statusLabel(), 0), c.statusColour) << c.record;
        }
        EXPECT_EQ(cell.isShowDetailInfo(), !c.refused.isEmpty()) << c.record;
        EXPECT_EQ(cell.refuseLabel()->isHidden(), c.refused.isEmpty()) << c.record;
        EXPECT_EQ(cell.receiveLabel()->isHidden(), c.charged.isEmpty()) << c.record;
        if (!c.charged.isEmpty()) {
            EXPECT_EQ(cell.refuseLabel()->text(), c.refused);
            EXPECT_EQ(cell.receiveLabel()->text(), c.charged);
            // The charged count alone is red.
            EXPECT_EQ(colourAt(cell.receiveLabel(), 0), UIColorQMConstant::zq_gray_500());
            // The last character belongs to the number, 117, while position 0 above belongs to the
            // gray caption.
            EXPECT_EQ(colourAt(cell.receiveLabel(), int(c.charged.size()) - 1), red);
            // The status column sets the row's bottom.
            EXPECT_GT(cell.sizeThatFits(ui::Size(375, 0)).height(),
                cell.receiveLabel()->frame().height() * 3 + 2 * 10);
        }
    }
}

TEST_F(SMSCentre, OpensByNameLoadsThePagesAndSetsTheDiscoverFlag)
{
    // The discover page and the management screen open it: the test panel lists it no more.
    bool onPanel = false;
    for (const ViewControllerManager::TestPanelScreen &row :
        ViewControllerManager::testPanelScreens())
        onPanel = onPanel
            || (row.title == ZQSMSServiceViewController::kTitle
                && row.className == ZQSMSServiceViewController::kClassName);
    EXPECT_FALSE(onPanel);
    // Checked before opening, so that the flag found set afterwards can only come from opening the
    // screen.
    EXPECT_FALSE(ZQDiscoverSMSNewStore::shareInstance()->isShow());
    ZQSMSServiceViewController *centre = openCentre();
    ASSERT_TRUE(centre);
    EXPECT_TRUE(centre->hidesBottomBarWhenPushed());
    EXPECT_EQ(centre->title(), ZQSMSServiceViewController::kTitle);
    EXPECT_TRUE(ZQDiscoverSMSNewStore::shareInstance()->isShow());
    ASSERT_TRUE(until([centre] { return loaded(centre, 10); }));
    EXPECT_EQ(countShown(centre), QStringLiteral("1280"));
    EXPECT_TRUE(centre->headerView()->switcher()->isOn());
    EXPECT_EQ(centre->headerView()->tipLabel()->text(), QStringLiteral("充值享优惠"));
    EXPECT_GT(centre->headerView()->tipLabel()->width(), 0);
    EXPECT_FALSE(centre->refreshFooter()->isHidden());
    // The answer to page 1 names 2 as the next page, which loadData asks for below.
    EXPECT_EQ(centre->page(), 2);
    screenshot(QStringLiteral("sms_centre"));

    centre->loadData();
    // The second page brings 4 rows more, and as it is the last one the footer goes away.
    ASSERT_TRUE(until([centre] { return loaded(centre, 14); }));
    EXPECT_TRUE(centre->refreshFooter()->isHidden());
    // Every kind of entry is in the seeded history; the rows grow with what they show.
    const double sent = centre->heightForRowAtIndexPath(
        centre->tableView(), ui::IndexPath{0, 6});  // a finished sending task
    const double added = centre->heightForRowAtIndexPath(centre->tableView(), ui::IndexPath{0, 4});
    EXPECT_GT(sent, added);
    // The 14 rows have the indexes 0 to 13, so 14 is just past the end and must give 0 instead of
    // reading beyond the list.
    EXPECT_EQ(centre->heightForRowAtIndexPath(centre->tableView(), ui::IndexPath{0, 14}), 0);
    centre->tableView()->setContentOffset(ui::Point(0, 600));
    screenshot(QStringLiteral("sms_centre_more"));

    // Seen again (back from another screen): page 1 again, the rows replaced.
    open(new ui::ViewController);
    nav->popViewController(false);
    // The list held 14 rows until now. Going back to 10 shows that they were replaced, as
    // appending would have made 24.
    ASSERT_TRUE(until([centre] { return loaded(centre, 10); }));
    EXPECT_EQ(centre->page(), 2);

    // The help page on the mobile web station.
    ui::BarButtonItem *help = centre->navigationItem()->rightBarButtonItem();
    // The help item is a custom view, and the tap goes to that view.
    ASSERT_TRUE(help && help->customView());
    ASSERT_TRUE(ui::test::tap(help->customView()));
    ASSERT_TRUE(until([this] { return qobject_cast<WebPageViewController *>(top()); }));
    const QString expected
        = ZQDeployEnv::sharedInstance()->hostMobileStation() + QStringLiteral("/sms/introduce");
    EXPECT_EQ(ZQSMSPayViewController::helpUrl(), expected);
    // The page may have moved on by the time it is read (the local server has no such page).
    EXPECT_TRUE(qobject_cast<WebPageViewController *>(top())->urlPath().startsWith(expected))
        << qPrintable(qobject_cast<WebPageViewController *>(top())->urlPath());
}

TEST_F(SMSCentre, TurningNoticesOffAsksFirstAndAFailedChangeIsUndone)
{
    ZQSMSServiceViewController *centre = openCentre();
    ASSERT_TRUE(centre);
    ASSERT_TRUE(until([centre] { return loaded(centre, 10); }));
    ui::Switch *switcher = centre->headerView()->switcher();

    switchOffAnswering(centre, ZQSMSHeaderView::kCancelTitle);
    EXPECT_TRUE(switcher->isOn());
    // Gives a wrongly sent change the time to arrive, so that the stored status below is a real
    // check that cancel sends nothing.
    settle();
    EXPECT_EQ(account()->value("status").toInt(), 1);

    switchOffAnswering(centre, ZQSMSHeaderView::kConfirmTitle);
    // Waits for the stored status and not for the switch, since the switch may turn before the
    // platform has accepted the change.
    ASSERT_TRUE(until([this] { return account()->value("status").toInt() == 0; }));
    // The change reloads the header, which reads the stored state.
    ASSERT_TRUE(idle(centre));
    EXPECT_FALSE(switcher->isOn());
    EXPECT_FALSE(centre->infoModel()->isOpenMessage);
    // On again needs no confirmation.
    ASSERT_TRUE(ui::test::tap(switcher));
    // Checked right after the tap, before any wait: an alert here would mean that turning on also
    // asks.
    EXPECT_EQ(alert(), nullptr);
    ASSERT_TRUE(until([this] { return account()->value("status").toInt() == 1; }));
    ASSERT_TRUE(idle(centre));
    EXPECT_TRUE(switcher->isOn());

    // With the platform gone the change fails: the switch returns and the reason shows.
    _server->stop();
    switchOffAnswering(centre, ZQSMSHeaderView::kConfirmTitle);
    // The message is the sign that the failure has been handled. The switch read earlier could
    // still show the change that was being tried.
    ASSERT_TRUE(until([centre] { return !toastOn(centre->view()).isEmpty(); }));
    EXPECT_TRUE(switcher->isOn());
}

TEST_F(SMSCentre, AFailedReloadKeepsTheBalanceAndTheRowsShown)
{
    ZQSMSServiceViewController *centre = openCentre();
    ASSERT_TRUE(centre);
    // The first load has to succeed, as it provides the values that must outlast the failure.
    ASSERT_TRUE(until([centre] { return loaded(centre, 10); }));
    _server->stop();
    centre->reloadData();
    // Waits for the error to show, so that the checks below see the screen after the failure and
    // not while the request is still open.
    ASSERT_TRUE(until([centre] { return !toastOn(centre->view()).isEmpty(); }));
    screenshot(QStringLiteral("sms_centre_failed_reload"));
    EXPECT_EQ(countShown(centre), QStringLiteral("1280"));
    EXPECT_TRUE(centre->headerView()->switcher()->isOn());
    EXPECT_EQ(centre->dataArray().size(), 10);
    // The empty notice is for a history without rows; a failed request with 10 rows on screen must
    // not bring it up.
    EXPECT_EQ(centre->view()->findChild<QMErrorView *>(), nullptr);
    // The top-up still knows the price of the last answer.
    ASSERT_TRUE(noToastOn(centre->view()));
    ASSERT_TRUE(ui::test::tap(centre->headerView()->payButton()));
    ASSERT_TRUE(until([this] { return qobject_cast<ZQSMSPayViewController *>(top()); }));
    // The server has been stopped since the first load, so the price can only be the one kept from
    // it.
    EXPECT_EQ(qobject_cast<ZQSMSPayViewController *>(top())->unitPirce(), QStringLiteral("0.1"));
}

TEST_F(SMSCentre, AnEmptyHistoryShowsItsNoticeUnderTheHeaderAndATapRetries)
{
    // Empties the history in the store before the screen opens, so its first answer already has no
    // rows.
    for (const sys::DictionaryPtr &record : seedInstitution().recordsAfter(kRecordKind))
        seedInstitution().removeRecord(kRecordKind, record->value("id").toInt());
    // An account with no messages left and no offer text, to see the header at its lowest values
    // together with the empty list.
    const sys::DictionaryPtr changed = account();
    changed->set(QStringLiteral("message"), QString());
    changed->set(QStringLiteral("leftCount"), 0);
    saveAccount(changed);
    ZQSMSServiceViewController *centre = openCentre();
    ASSERT_TRUE(centre);
    // An empty list is also the state before any answer, so a row count would pass too early. The
    // account data shows that the answer is in, and the notice that it was drawn.
    ASSERT_TRUE(until([centre] {
        return centre->infoModel() && centre->view()->findChild<QMErrorView *>()
            && noToastOn(centre->view());
    }));
    auto *empty = centre->view()->findChild<QMErrorView *>();
    EXPECT_EQ(empty->messageLabel()->text(), ZQSMSServiceViewController::kEmptyText);
    // The notice begins below the header, so the count and the switch stay visible and usable.
    EXPECT_GE(empty->frame().top(), ZQSMSServiceViewController::tableHeaderHeight());
    EXPECT_EQ(countShown(centre), QStringLiteral("0"));
    // Without an offer text the tag takes no width, so no empty badge remains.
    EXPECT_EQ(centre->headerView()->tipLabel()->width(), 0);
    screenshot(QStringLiteral("sms_centre_empty"));

    // A new entry, then a tap on the notice loads it.
    seedInstitution().addRecord(kRecordKind,
        sys::Dictionary::create({{"opType", 2}, {"opCount", 500}, {"opInfo", "平台赠送"},
            {"status", 1}, {"createTime", "2026-12-16 09:00:00"}}));
    ASSERT_TRUE(ui::test::tap(empty));
    // One row and no overlay: the retry replaced the notice with the new entry.
    ASSERT_TRUE(until([centre] { return loaded(centre, 1); }));
    EXPECT_EQ(centre->view()->findChild<QMErrorView *>(), nullptr);
}

}  // namespace
}  // namespace wallettest
