/*
 * Adapts the generic filtered list page to sign-up records: it names the list and cell classes,
 * words the empty list and decides where a tap on a row or its button leads. The record's status
 * picks the target screen and its options, and both kinds of tap end in pushOnRecords, which uses
 * the host screen's navigation stack. The quick-charge address is requested in viewDidLoad and
 * travels with the button's options, so a button tapped before the answer passes an empty address.
 */
#include "signup/SignUpListViewController.h"

#include "api/Amount.h"
#include "signup/OrderFinishSearchFilter.h"
#include "signup/SignUpList.h"
#include "signup/SignUpTableViewCell.h"

#include "framework/NoDataCell.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQClassRegistry.h"
#include "shell/ViewControllerManager.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Decimal.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

const char *const kSignUpListLog = "signup";

// The record's total as its exact wire text ("299.995"); empty when it holds no amount, which
// the opened screen then reads as unreadable, never as 0.
QString signUpListTotal(const sys::Value &record)
{
    const std::optional<sys::Decimal> total = Amount::strict(
        NSDictionaryJsonObject::objectValueForKey(record, QStringLiteral("totalPrice")));
    return total ? total->toString() : QString("");
}

// A missing field falls back to empty text.
QString signUpListText(const sys::Value &record, const char *key)
{
    return NSDictionaryJsonObject::stringValueForKey(record, QString::fromLatin1(key), QString(""));
}

}  // namespace

SignUpListViewController::SignUpListViewController(QObject *parent)
    : FilteredListPageViewController(parent)
{
    // Registers both classes when either is absent, so later pages skip the work once both are
    // known.
    if (!ZQClassRegistry::hasListData(SignUpList::kClassName)
        || !ZQClassRegistry::hasCell(SignUpTableViewCell::kNibName))
        registerClasses();
}

void SignUpListViewController::registerClasses()
{
    ZQClassRegistry::registerListData(SignUpList::kClassName, [] { return new SignUpList(); });
    ZQClassRegistry::registerCell<SignUpTableViewCell>(SignUpTableViewCell::kNibName);
}

// Type "0" matches no case and gets the null string at the end. A type that was never set counts
// as empty and gets the search text.
QString SignUpListViewController::emptyTextForType(const QString &type)
{
    if (type == u"1")
        return QStringLiteral("当前还没有已完成报名记录");
    if (type == u"2")
        return QStringLiteral("当前还没有待收款报名记录");
    if (type == u"3")
        return QStringLiteral("当前还没有待报名记录");
    if (type.isEmpty())
        return kSearchEmptyText;
    return QString();
}

QString SignUpListViewController::listDataClassName() const
{
    return SignUpList::kClassName;
}

void SignUpListViewController::viewDidLoad()
{
    FilteredListPageViewController::viewDidLoad();
    // The cast makes the lambda return the base cell pointer.
    tableView()->registerCell(SignUpTableViewCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new SignUpTableViewCell()); });
    QPointer<SignUpListViewController> self(this);
    // The answer may come after the page is closed, hence the guarded pointer in both callbacks.
    APIInstitutionWrapper::getH5PayUrlSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (self)
                self->_fastPayUrl = NSDictionaryJsonObject::stringValueForKey(
                    data, QStringLiteral("url"), QString(""));
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    sys::format(kFastPayFailed, NSErrorAPIResponse::reason(error)), self->view(),
                    self);
        },
        this);
}

void SignUpListViewController::finishLoading()
{
    OrderFinishSearchFilter::postFinish(this);
}

ui::TableViewCell *SignUpListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = FilteredListPageViewController::cellForRowAtIndexPath(table, ip);
    // The cast gives null for a cell of another class, which then gets no callback.
    auto *row = qobject_cast<SignUpTableViewCell *>(cell);
    if (row && listData()->list()->count() > 0) {
        QPointer<SignUpListViewController> page(this);
        // Set on each pass, so a reused cell reports to this page. The cell may outlive the page,
        // so the callback checks that the page still exists.
        row->setButtonClickCallback([page](const sys::Value &record) {
            if (page)
                page->buttonClickWithRecord(record);
        });
    }
    return cell;
}

// Takes over the screen: it is either pushed or, without a navigation stack, deleted here, so
// callers must not use it afterwards. A null screen is ignored.
void SignUpListViewController::pushOnRecords(ui::ViewController *screen)
{
    if (!screen)
        return;
    // The stack is looked up on the host screen because this page is shown inside it.
    ui::NavigationController *nav = hostScreen()->navigationController();
    if (!nav) {
        sys::logWarning(kSignUpListLog, "no navigation stack for %@", screen->title());
        delete screen;
        return;
    }
    nav->pushViewController(screen, true);
}

void SignUpListViewController::showOrderDetail(const sys::Value &record)
{
    const qint64 status = SignUpTableViewCell::statusOf(record);
    if (status == SignUpTableViewCell::kStatusAwaitingSignUp) {
        // The search page has left the screen by the time its result is shown.
        ui::View *host = view()->window() ? view() : hostScreen()->view();
        ProgressHUDSimple::showMessageThenHide(kAwaitingSignUpToast, host, this);
        return;
    }
    ViewControllerManager::ScreenArguments arguments;
    // "hasPay" is false only for a record awaiting payment; a record awaiting sign-up has already
    // returned above.
    arguments.options = sys::Dictionary::create({
        {"signUpInfo", record},
        {"hasPay", status != SignUpTableViewCell::kStatusAwaitingPayment},
        {"hideFinishButton", true},
    });
    pushOnRecords(ViewControllerManager::makeScreen(kVoucherScreen, arguments));
    // From now on the page keeps its rows when shown again; pulling still refreshes.
    setNeedRefresh(false);
}

// The status selects the screen name and options first, then one shared path builds the arguments
// and pushes. Any other status returns before a screen is made.
void SignUpListViewController::buttonClickWithRecord(const sys::Value &record)
{
    const qint64 status = SignUpTableViewCell::statusOf(record);
    QString screen;
    sys::DictionaryPtr options;
    if (status == SignUpTableViewCell::kStatusAwaitingSignUp) {
        screen = kFormScreen;
        // The form receives the record's total as money already received, in the exact text
        // signUpListTotal gives.
        options = sys::Dictionary::create({
            {"hasPay", true},
            {"signupPurchaseId", signUpListText(record, "signupPurchaseId")},
            {"receivedMoney", signUpListTotal(record)},
            {"fastPayUrl", _fastPayUrl},
        });
    } else if (status == SignUpTableViewCell::kStatusAwaitingPayment) {
        screen = kChargeScreen;
        // The charging screen gets the same total as the price still to be charged, together with
        // the trade number.
        options = sys::Dictionary::create({
            {"signupPurchaseId", signUpListText(record, "signupPurchaseId")},
            {"totalPrice", signUpListTotal(record)},
            {"tradeNo", signUpListText(record, "tradeNo")},
            {"fastPayUrl", _fastPayUrl},
        });
    } else {
        return;
    }
    ViewControllerManager::ScreenArguments arguments;
    arguments.options = options;
    // Where the sign-up and charge flows come back to: the records screen.
    QPointer<ui::ViewController> back = hostScreen();
    // Pops everything above the records screen in one go: from records, form, voucher it returns
    // to records. The host is held weakly and looked up in the stack first, so a late call does
    // nothing once that screen has been closed or removed.
    arguments.finishAction = [back] {
        ui::NavigationController *nav = back ? back->navigationController() : nullptr;
        if (nav && nav->viewControllers().contains(back.data()))
            nav->popToViewController(back, true);
    };
    pushOnRecords(ViewControllerManager::makeScreen(screen, arguments));
}
