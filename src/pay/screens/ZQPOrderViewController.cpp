/*
 * Loads an order with its payment methods, shows it in one of two tables and sends a tapped method
 * to the payment that fits it. A load runs from refreshAction into _payInfo and on to the helper
 * of the table being shown; a tap comes back from that helper through didSelectedCellAtIndexPath
 * or studyCoinAction. _orderRequest, _confirming and _afterOrderLoaded are shared with the payment
 * methods: they settle whether a load's answer still counts, whether its overlay may be closed,
 * and which payment starts once the order is there. Vendor apps are reached through a replaceable
 * VendorPay object.
 */
#include "pay/screens/ZQPOrderViewController.h"

#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPStudyCoinProductModel.h"
#include "pay/core/ZQPVendorPayManager.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPOrderTableViewHelper.h"
#include "pay/screens/ZQPOrderTableViewStudyCoinHelper.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TableView.h"
#include "ui/layout/LayoutConstraint.h"

#include <QTimer>

#include <utility>

namespace {

// Lends a plain view controller's view to the UnionPay plug-in. The controller is held weakly, so
// one that has been deleted gives a null widget instead of a dangling pointer.
class ViewPresenter final : public vendor::UPPayPresenter {
public:
    QWidget *presentingWidget() const override
    {
        return viewController ? viewController->view() : nullptr;
    }
    QPointer<ui::ViewController> viewController;
};

// The vendor payment manager behind the checkout's seam.
class ManagerVendorPay final : public ZQPOrderViewController::VendorPay {
public:
    std::optional<ZQPError> checkVendorPayCanUse(ZQPPayAction action) override
    {
        std::optional<ZQPError> error;
        if (ZQPVendorPayManager::shareInstance()->checkVendorPayCanUse(action, &error))
            return std::nullopt;
        // The manager may refuse without filling in an error. Returning its empty optional then
        // would read as "can be used", so a refusal always gets an error here.
        return error ? error
                     : ZQPError::errorWithCode(ZQPError::kCodeUnsupportedPayType,
                         ZQPOrderViewController::kUnsupportedMessage);
    }
    void starVendorPay(const sys::ModelPtr &vendorOrder, const QString &orderId,
        ui::ViewController *viewController, Result result) override
    {
        // A screen that is no presenter of its own (the window's root, for a payment by
        // action) shows the plug-in over its view.
        ViewPresenter fallback;
        fallback.viewController = viewController;
        // A cast across to an unrelated base, decided at run time: the checkout is a presenter
        // itself and is used directly, another controller goes through the fallback, and a null
        // controller leaves the presenter null.
        auto *presenter = dynamic_cast<vendor::UPPayPresenter *>(viewController);
        ZQPVendorPayManager::shareInstance()->starVendorPay(vendorOrder, orderId,
            presenter != nullptr ? presenter : (viewController != nullptr ? &fallback : nullptr),
            std::move(result));
    }
};

// Holds the override set through setVendorPay; empty means the default manager is used. It is
// returned by reference so that the setter can replace it.
std::shared_ptr<ZQPOrderViewController::VendorPay> &sharedVendorPay()
{
    static std::shared_ptr<ZQPOrderViewController::VendorPay> vendorPay;
    return vendorPay;
}

// The new table has no parent. Until showTable puts it on the view, only the destructor of the
// checkout frees it.
ui::TableView *makeCheckoutTable()
{
    auto *table = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain);
    table->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    table->setBackgroundView(nullptr);
    table->setTableFooterView(new ui::View());
    return table;
}

// The methods come as two model types, so each is tried in turn. Anything else, null included,
// gives kActionNone, which has no case in didSelectedCellAtIndexPath and ends in the "unsupported"
// message.
ZQPPayAction actionOf(const sys::ModelPtr &method)
{
    if (const auto bank = std::dynamic_pointer_cast<ZQPPayMethodBankModel>(method))
        return bank->action;
    if (const auto balance = std::dynamic_pointer_cast<ZQPPayMethodBalanceModel>(method))
        return balance->action;
    return ZQPPayMethodBankModel::kActionNone;
}

}  // namespace

void ZQPOrderViewController::setVendorPay(std::shared_ptr<VendorPay> vendorPay)
{
    sharedVendorPay() = std::move(vendorPay);
}

std::shared_ptr<ZQPOrderViewController::VendorPay> ZQPOrderViewController::vendorPay()
{
    // Made on the first call and kept while another object is set. Callers get their own shared
    // pointer, so a payment under way keeps the object it began with when setVendorPay swaps it.
    static const auto manager = std::make_shared<ManagerVendorPay>();
    return sharedVendorPay() ? sharedVendorPay() : manager;
}

QWidget *ZQPOrderViewController::presentingWidget() const
{
    // The screen's view exists once the screen is on screen, which a vendor start needs.
    return const_cast<ZQPOrderViewController *>(this)->view();
}

ZQPOrderViewController::ZQPOrderViewController(const QString &orderId, qint64 selectedPeriods)
    : _orderId(orderId), _selectedPeriods(selectedPeriods)
{ }

ZQPOrderViewController::~ZQPOrderViewController()
{
    // Clears the in-flow mark in the shared pending payments, which would otherwise stay set for
    // this order after the screen is gone.
    stopConfirming();
    // A table taken off the screen has no parent to take it along.
    for (ui::TableView *table : {_tableView.data(), _studyTableView.data()}) {
        // A table still on a view is deleted with that view, so only a detached one is deleted
        // here. After a successful load one of the two tables is always detached.
        if (table != nullptr && table->superview() == nullptr)
            delete table;
    }
}

ui::TableView *ZQPOrderViewController::tableView()
{
    if (_tableView == nullptr)
        _tableView = makeCheckoutTable();
    return _tableView;
}

ui::TableView *ZQPOrderViewController::studyTableView()
{
    if (_studyTableView == nullptr)
        _studyTableView = makeCheckoutTable();
    return _studyTableView;
}

ZQPOrderTableViewHelper *ZQPOrderViewController::tableHelper()
{
    if (_tableHelper == nullptr) {
        _tableHelper = new ZQPOrderTableViewHelper(tableView(), this);
        QPointer<ZQPOrderViewController> self(this);
        _tableHelper->setSelectCallbackWithModel(
            [self](const ui::IndexPath &ip, const sys::ModelPtr &method) {
                if (self)
                    self->didSelectedCellAtIndexPath(ip, method);
            });
    }
    return _tableHelper;
}

ZQPOrderTableViewStudyCoinHelper *ZQPOrderViewController::studyCoinHelper()
{
    // Asking for the helper also makes its table. The helper is a child of this screen, which
    // deletes it.
    if (_studyCoinHelper == nullptr) {
        _studyCoinHelper = new ZQPOrderTableViewStudyCoinHelper(studyTableView(), this);
        QPointer<ZQPOrderViewController> self(this);
        _studyCoinHelper->setActionCallback([self](const QString &action) {
            if (self)
                self->studyCoinAction(action);
        });
    }
    return _studyCoinHelper;
}

bool ZQPOrderViewController::showsStudyCoinVariant() const
{
    // Reads the member and not studyTableView(), so that asking the question does not create the
    // table.
    return _studyTableView && _studyTableView->superview() != nullptr;
}

void ZQPOrderViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    setEdgesForExtendedLayout(kEdgeNone);
    setTitle(kTitle);
    UIViewControllerzqp::zqp_setBack(this);
    refreshAction();
    QPointer<ZQPOrderViewController> self(this);
    ZQPPayWrapper::getSystemNotice(
        [self](const std::shared_ptr<ZQPSystemNoticeModel> &notice,
            const std::optional<ZQPError> &error) {
            // No notice at all (or one without text) shows no banner.
            if (!self || error || !notice || notice->content().isEmpty())
                return;
            // Which table will be shown is known only when the order arrives, so both helpers get
            // the notice, and are created for it if need be.
            self->studyCoinHelper()->setNoticeModel(notice);
            self->tableHelper()->setNoticeModel(notice);
        },
        this);
    // A plan chosen beforehand opens the instalment screen at once: 6 periods lead to
    // openHuabai(6), while 0 means no plan and leaves the user at the table.
    if (_selectedPeriods != 0) {
        // Once the push that loaded this view is done, so the stack holds this screen.
        QTimer::singleShot(0, this, [this] { openHuabai(_selectedPeriods); });
    }
}

void ZQPOrderViewController::viewWillAppear(bool animated)
{
    ZQPBaseViewController::viewWillAppear(animated);
    if (ui::NavigationController *navi = navigationController()) {
        if (navi->isNavigationBarHidden())
            navi->setNavigationBarHidden(false, true);
    }
    // Each appearance loads again, so a return from a card, password or recharge screen shows the
    // current order. A request from viewDidLoad that is still running is replaced by this one.
    refreshAction();
}

void ZQPOrderViewController::viewDidAppear(bool animated)
{
    ZQPBaseViewController::viewDidAppear(animated);
    if (navigationController() == nullptr)
        ZQPLog::error("当前视图必须包含在navi中");
}

void ZQPOrderViewController::refreshAction()
{
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("获取订单信息"), view());
    removeErrorView();
    // The answer of an earlier load still on its way is dropped with its context.
    delete _orderRequest.data();
    // The context of this one request, and a child of the screen: deleting either drops the
    // answer, which is why the callback can capture this directly.
    auto *request = new QObject(this);
    _orderRequest = request;
    ZQPPayWrapper::getOrderWithOrderId(
        _orderId,
        [this, request](
            const std::shared_ptr<ZQPPayInfoModel> &info, const std::optional<ZQPError> &error) {
            // Deleted later because the callback is still running in its context. Once it is gone
            // _orderRequest reads null, which thirdPayAction takes as "no load is running".
            request->deleteLater();
            if (error) {
                tableView()->removeFromSuperview();
                addErrorViewWithError(*error);
            } else {
                // Set only on success, so a failed reload leaves the last loaded order in place.
                _payInfo = info;
                tableView()->removeFromSuperview();
                studyTableView()->removeFromSuperview();
                const bool coinOrder
                    = info && info->orderInfoModel && info->orderInfoModel->tryStudyCoinPay;
                // The coin table needs both the order's own flag and the one given to this screen.
                // If either is off, or there is no order info, the ordinary table is shown.
                if (coinOrder && _tryStudyCoinPay) {
                    showTable(studyTableView());
                    studyCoinHelper()->setModel(info, _tryStudyCoinPay);
                } else {
                    showTable(tableView());
                    tableHelper()->setModel(info);
                }
                removeErrorView();
            }
            // A payment being confirmed keeps its overlay, and a toast shown meanwhile stays.
            const ui::ProgressHud *hud = ui::ProgressHud::hudForView(view());
            if (!_confirming && hud != nullptr
                && hud->mode() == ui::ProgressHud::Mode::Indeterminate)
                ProgressHUDzqp::zqp_closeLoadingView(view());
            // A payment that waited for the order goes ahead now; after a failed load the
            // error view says why and the person tries again.
            if (auto waiting = std::exchange(_afterOrderLoaded, nullptr); waiting && !error)
                waiting();
        },
        request);
}

void ZQPOrderViewController::showTable(ui::TableView *table)
{
    ui::View *root = view();
    root->addSubview(table);
    // The same table is taken off and put back on every load, so its constraints are replaced, not
    // added to.
    table->remakeConstraints(
        [root](ui::layout::ConstraintMaker &m) { m.edges().equalTo(root).inset(0); });
    // The error view, when one is up, stays above the table.
    root->sendSubviewToBack(table);
}

void ZQPOrderViewController::didSelectedCellAtIndexPath(
    const ui::IndexPath &, const sys::ModelPtr &method)
{
    // The reload does not clear _payInfo, so the payments below still have the order while its
    // answer is on the way.
    refreshAction();
    const ZQPPayAction action = actionOf(method);
    switch (action) {
    case ZQPPayMethodBankModel::kActionAlipay:
    case ZQPPayMethodBankModel::kActionWeixin:
    case ZQPPayMethodBankModel::kActionUnionPay:
        // Periods and money matter only to an instalment plan; these three are charged the order's
        // product price.
        thirdPayAction(action, 0, QString());
        return;
    case ZQPPayMethodBankModel::kActionBalance:
        balancePay();
        return;
    case ZQPPayMethodBankModel::kActionBankCard:
        // The action alone does not say which card was tapped, so the model is cast again for its
        // cardId.
        if (const auto bank = std::dynamic_pointer_cast<ZQPPayMethodBankModel>(method))
            ZQPViewControllerManager::toBankPayViewWithPay(
                _payInfo, bank->cardId, navigationController());
        return;
    case ZQPPayMethodBankModel::kActionAddCard:
        ZQPViewControllerManager::toAddBankNumWithNavi(
            navigationController(), _payInfo ? _payInfo->orderInfoModel : nullptr);
        return;
    case ZQPPayMethodBankModel::kActionPos:
        ZQPViewControllerManager::toPosPayViewControllerWithOrderId(
            _orderId, navigationController());
        return;
    case ZQPPayMethodBankModel::kActionHuabai:
        openHuabai(0);
        return;
    default:
        ProgressHUDzqp::zqp_showMessageThenHide(kUnsupportedMessage, view(), nullptr);
        return;
    }
}
