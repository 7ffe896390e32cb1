/*
 * Runs the page of orders waiting for the teacher's answer. It fetches the pending orders and
 * shows the first as a card over the hidden table, or loads the ordinary list when there are none.
 * Accepting, abandoning or running out of time all end in removeProcessedOrederViewWith(), which
 * drops the order, slides its card off and then calls addWattingOrderView() for the next. Answers
 * are matched to cards by comparing order pointers, so a late one cannot disturb another order's
 * card.
 */
#include "leads/QMBusinessOrderViewController.h"

#include "account/QMIMCmdMessageDelegate.h"
#include "api/APIInstitutionWrapper.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UILabelutils.h"
#include "leads/QMBusinessDetailViewController.h"
#include "leads/QMBusinessOrderDescribeView.h"
#include "leads/QMBusinessTableViewCell.h"
#include "leads/QMCreateCourseCertificationView.h"
#include "leads/UIColorQMBusinessOrderViewController.h"
#include "sys/Error.h"
#include "sys/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"

#include <limits>

namespace {

// The notice width on a 375-point-wide screen. It scales with the screen, so 414 points give about
// 287, before the cap set by the alert box is applied.
constexpr double kBusinessOrderNoticeWidth = 260;
constexpr double kBusinessOrderNoticeInset = 15;
constexpr double kBusinessOrderColorTolerance = 0.0001;

}  // namespace

QString QMBusinessOrderViewController::errorText(const sys::Error &error)
{
    // The failure reason wins when there is one; the general message is the fallback.
    return error.failureReason.isEmpty() ? error.message : error.failureReason;
}

QMBusinessOrderViewController::QMBusinessOrderViewController(QObject *parent)
    : BaseViewController(parent)
{ }

QMBusinessOrderViewController::~QMBusinessOrderViewController()
{
    // The card has this page as its delegate, so its timer must not go on running once the page is
    // being destroyed.
    if (_orderView)
        _orderView->stopTimer();
    if (_currentRequestID)
        APIInstitutionWrapper::cancelRequestWithID(_currentRequestID);
}

void QMBusinessOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    setEdgesForExtendedLayout(kEdgeNone);
    if (ui::Button *help
        = setRightButton([this](QObject *) { detailNavBarItem(); }, kHelpImageName)) {
        help->setFrame(ui::Rect(0, 0, 20, 20));
    }
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    // The lines below, and the layout code, use _tableView directly, so the field has to be set by
    // the time this getter returns.
    view()->addSubview(tableView());
    requestOpportunityOrderList();

    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setShowsVerticalScrollIndicator(false);
    _tableView->setShowsHorizontalScrollIndicator(false);
    _tableView->setHidden(false);
    // The refresh callbacks hold the page weakly and do nothing once it is gone.
    QPointer<QMBusinessOrderViewController> self(this);
    _header = ui::RefreshHeader::attach(_tableView, this, [self] {
        if (self)
            self->doReloadData();
    });
    _footer = ui::RefreshFooter::attach(_tableView, this, [self] {
        if (self)
            self->loadData();
    });
    _tableView->reloadData();

    // The next dispatched order is announced again.
    QMIMCmdMessageDelegate::shareInstance()->setShouldShowStudentRecommending(false);
}

void QMBusinessOrderViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    _tableView->setFrame(view()->bounds());
    if (_upsidePromptView)
        _upsidePromptView->setFrame(
            ui::Rect(0, 0, view()->width(), QMCreateCourseCertificationView::viewHeight()));
}

// --- Pending orders ---

void QMBusinessOrderViewController::requestOpportunityOrderList()
{
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::opportunityPendingWithSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            _wattingAcceptArray = QMOrderInfoModel::getOrderListWithArray(data["items"]);
            // Kept for the moment of acceptance: when it is not empty,
            // receivedOrderWithOrderView() shows it as a notice before anything is sent.
            _dialogText = data["dialog_text"].toString();
            if (!_wattingAcceptArray.isEmpty())
                addWattingOrderView();
            else
                loadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showMessageThenHide(errorText(error), view(), this);
            showRetryableList();
        },
        this);
}

void QMBusinessOrderViewController::addWattingOrderView()
{
    tableView()->setHidden(true);
    // Once the last order is handled the server is asked again, since new ones may have come in
    // meanwhile. An answer without orders leads to loadData(), which ends the cycle.
    if (_wattingAcceptArray.isEmpty()) {
        requestOpportunityOrderList();
        return;
    }
    _orderView = new QMOrderView(ui::Rect(0, 0, view()->width(), view()->height()), view());
    _orderView->setDelegate(this);
    // The model given here is also the card's identity: later checks compare orderInfoModel() with
    // the order an answer belongs to.
    _orderView->fillDataWithOrderInfoModel(_wattingAcceptArray.first());

    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    if (!defaults.boolForKey(QMBusinessOrderDescribeView::kShownKey)) {
        // Stored before the guide appears, so it is not shown a second time even if the app ends
        // while it is open.
        defaults.setBool(true, QMBusinessOrderDescribeView::kShownKey);
        defaults.synchronize();
        // The root controller's view is preferred, so that the guide also covers the bars around
        // this page. Without a window, or with a root of another type, the page's own view is
        // used.
        ui::View *host = view();
        if (ui::Window *window = view()->window()) {
            if (auto *root = qobject_cast<ui::ViewController *>(window->rootViewController()))
                host = root->view();
        }
        _orderDescribeView = new QMBusinessOrderDescribeView();
        _orderDescribeView->showInView(host);
    }
}

// Accepting goes straight to the server unless a notice text came with the orders; then the
// teacher has to confirm in showExtraInfo() first.
void QMBusinessOrderViewController::receivedOrderWithOrderView(
    QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel)
{
    Q_UNUSED(orderView);
    if (!_dialogText.isEmpty())
        showExtraInfo(orderInfoModel);
    else
        networkReviceOrderWithOrderModel(orderInfoModel);
}

ui::View *QMBusinessOrderViewController::noticeContentView() const
{
    // The alert box is narrower than the phone's notice width; the text keeps 15 points of
    // margin on both sides inside it.
    const double width = std::min(kBusinessOrderNoticeWidth * ui::Screen::size().width() / 375,
        CusAlertView::kAlertWidth - 2 * kBusinessOrderNoticeInset);
    // Starts with no height; the real one is set at the end, once the text has been measured.
    auto *content = new ui::View(ui::Rect(0, 0, width, 0), nullptr);
    content->setBackgroundColor(ui::Color::whiteColor());

    auto *title = new ui::Label(ui::Rect(0, 20, 62, 17), content);
    title->setText(kNoticeTitle);
    title->setFont(ui::Font::system(15));
    title->setTextColor(UIColorQMConstant::zq_gray_500());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setCenter(ui::Point(width / 2, title->center().y()));

    // The notice is the server's HTML: read for its styled text only, nothing it names is
    // loaded or followed.
    const ui::AttributedString html = ui::AttributedString::fromHtml(_dialogText);
    // A working copy: the loop below reads the runs and colours from the untouched html while the
    // fonts are changed in text.
    ui::AttributedString text = html;
    ui::TextAttributes base;
    base.font = ui::Font::system(14);
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = 5;
    base.paragraph = paragraph;
    text.addAttributes(0, text.length(), base);
    const ui::Color secondary = UIColorQMConstant::zq_gray_500();
    for (const ui::AttributedString::Run &run : html.runs()) {
        // Grey passages are set in size 13 instead of 14. The tolerance absorbs rounding in the
        // colour components: 0.40001 still matches 0.4, while 0.401 does not.
        if (UIColorQMBusinessOrderViewController::bo_isEqualToColor(
                secondary, run.attributes.color, kBusinessOrderColorTolerance)) {
            ui::TextAttributes small;
            small.font = ui::Font::system(13);
            text.addAttributes(run.start, run.length, small);
        }
    }
    auto *label = new ui::Label(ui::Rect(0, title->frame().bottom() + 15, width, 0), content);
    label->setObjectName(QStringLiteral("businessOrderNoticeText"));
    label->setNumberOfLines(0);
    label->setTextColor(UIColorQMConstant::zq_gray_600());
    label->setAttributedText(text);
    // The height is measured from the label itself, so its width and text have to be set before
    // this.
    label->setFrame(
        ui::Rect(0, label->frame().y(), width, UILabelutils::labelAttributeHeight(label)));
    content->setFrame(ui::Rect(0, 0, width, label->frame().bottom() + 15));
    return content;
}

void QMBusinessOrderViewController::showExtraInfo(const QMOrderInfoModelPtr &order)
{
    QPointer<QMBusinessOrderViewController> self(this);
    CusAlertView *alert
        = CusAlertView::showSimpleAlertWithTitle(QString(), QString(), kNoticeAbandonTitle,
            {kNoticeAcceptTitle}, noticeContentView(), [self, order](bool cancelled, qint64 index) {
                // The alert closed without a choice, so no request is sent and the order stays
                // pending.
                if (!self || index == CusAlertView::kNotFound)
                    return;
                // Abandon is the cancel button at index 0; another index means accept.
                if (cancelled || index == 0)
                    self->abandonOrderReuqestWith(order, kAbandonType);
                else
                    self->networkReviceOrderWithOrderModel(order);
            });
    // A tap beside the box must not close it, because the teacher has to choose between accepting
    // and abandoning.
    alert->setTapToDismissEnabled(false);
    alert->setBackgroundColor(ui::Color::whiteColor());
    alert->alertView()->setAlpha(1);
    if (!alert->buttons().isEmpty())
        alert->buttons().first()->setTitleColor(UIColorQMConstant::zq_blue());
}

// Freezes or releases an order while its request is under way. The countdown is paused so that the
// order cannot run out before the answer comes, and both buttons are disabled so that it is not
// sent twice. The card is touched just when it still shows this order.
void QMBusinessOrderViewController::setOrderBusy(const QMOrderInfoModelPtr &order, bool busy)
{
    _busyOrder = busy ? order : nullptr;
    if (!_orderView || _orderView->orderInfoModel() != order)
        return;
    if (busy)
        _orderView->pauseCountdown();
    else
        _orderView->resumeCountdown();
    _orderView->receiveButton()->setEnabled(!busy);
    _orderView->bottomAbandonButton()->setEnabled(!busy);
}

void QMBusinessOrderViewController::orderRequestFailed(
    const QMOrderInfoModelPtr &order, const sys::Error &error)
{
    if (error.code == kOrderGoneCode) {
        // The order is gone on the server: its card stays still until it slides off.
        QPointer<QMBusinessOrderViewController> self(this);
        ProgressHUDSimple::showMessageThenHide(errorText(error), view(), this, [self, order] {
            // Removal waits until the message has gone, so the teacher can read why the card
            // leaves.
            if (self)
                self->removeProcessedOrederViewWith(order, kSlideRight);
        });
        return;
    }
    ProgressHUDSimple::showMessageThenHide(errorText(error), view(), this);
    // After other errors the order is still pending: the countdown goes on and the buttons work
    // again, so the teacher can retry.
    setOrderBusy(order, false);
}

void QMBusinessOrderViewController::networkReviceOrderWithOrderModel(
    const QMOrderInfoModelPtr &order)
{
    if (!order)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    setOrderBusy(order, true);
    // The callbacks hold the order by value, so the answer is applied to the order it was sent
    // for, whichever card shows by then.
    APIInstitutionWrapper::opportunityAcceptWithDispathId(
        order->disPatchID,
        [this, order](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::closeLoadingView(view());
            removeProcessedOrederViewWith(order, kSlideRight);
        },
        [this, order](
            const HTTPRequestPtr &, const sys::Error &error) { orderRequestFailed(order, error); },
        this);
}

void QMBusinessOrderViewController::abandonOederWithOrderView(
    QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel)
{
    Q_UNUSED(orderView);
    QPointer<QMBusinessOrderViewController> self(this);
    const QMOrderInfoModelPtr order = orderInfoModel;
    CusAlertView *alert = CusAlertView::showSimpleAlertWithTitle(QString(), kAbandonQuestion,
        kAbandonTitle, {kKeepTitle}, [self, order](bool, qint64 index) {
            // Just the abandon button, index 0, acts; keeping the order or closing the alert
            // changes nothing.
            if (self && index == 0)
                self->abandonOrderReuqestWith(order, kAbandonType);
        });
    alert->setBackgroundColor(ui::Color::whiteColor());
    alert->alertView()->setAlpha(1);
    alert->setMessageColor(UIColorQMConstant::zq_gray_600());
}

// Mirrors the accept path, with the same busy state and error handling, but passes operationType
// to the server and slides the card to the left.
void QMBusinessOrderViewController::abandonOrderReuqestWith(
    const QMOrderInfoModelPtr &order, qint64 operationType)
{
    if (!order)
        return;
    ProgressHUDSimple::showLoading(QString(), view());
    setOrderBusy(order, true);
    APIInstitutionWrapper::opportunityRejectWithDispatchId(
        order->disPatchID, operationType,
        [this, order](const HTTPRequestPtr &, const sys::Value &) {
            ProgressHUDSimple::closeLoadingView(view());
            removeProcessedOrederViewWith(order, kSlideLeft);
        },
        [this, order](
            const HTTPRequestPtr &, const sys::Error &error) { orderRequestFailed(order, error); },
        this);
}

void QMBusinessOrderViewController::autoAbandonOrderWithOederView(
    QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel)
{
    Q_UNUSED(orderView);
    // Unlike abandonOrderReuqestWith(), this sends no request; the order is just taken off the
    // page.
    removeProcessedOrederViewWith(orderInfoModel, kSlideLeft);
}

void QMBusinessOrderViewController::closeDescribeView()
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    // Also marks the guide as shown when an order is settled while it is still open, and takes it
    // down with the card.
    defaults.setBool(true, QMBusinessOrderDescribeView::kShownKey);
    defaults.synchronize();
    if (_orderDescribeView)
        _orderDescribeView->dissmiss();
}

// Shared end of accept, abandon and expiry. The order leaves the waiting list even if its card is
// no longer showing; the animation runs just for the current card.
void QMBusinessOrderViewController::removeProcessedOrederViewWith(
    const QMOrderInfoModelPtr &order, int operationType)
{
    _wattingAcceptArray.removeAll(order);
    if (_busyOrder == order)
        _busyOrder = nullptr;
    closeDescribeView();
    // An answer for an order whose card has already gone touches no other card.
    QPointer<QMOrderView> card = _orderView;
    if (!card || card->orderInfoModel() != order)
        return;
    card->pauseCountdown();
    card->setUserInteractionEnabled(false);
    // Cleared before the animation starts, so a second answer for the same order finds no current
    // card and returns above instead of starting another slide.
    _orderView = nullptr;
    const double width = view()->width();
    ui::Rect target = card->frame();
    // The target lies just outside the view: at a width of 375 the card ends at x 375 when sliding
    // right and at -375 when sliding left. Another operation type leaves it in place until it is
    // removed.
    if (operationType == kSlideRight || operationType == kSlideLeft)
        target
            = ui::Rect(operationType == kSlideRight ? width : -width, 0, width, view()->height());
    QPointer<QMBusinessOrderViewController> self(this);
    ui::animate(
        this, kRemoveSeconds,
        [card, target] {
            if (card)
                card->setFrame(target);
        },
        [self, card](bool) {
            if (!self)
                return;
            // The card may have been destroyed during the animation, so it is tracked weakly and
            // checked again here.
            if (card) {
                card->stopTimer();
                card->removeFromSuperview();
                card->deleteLater();
            }
            // Runs after the old card is gone, so two cards are not shown at once; it brings up
            // the next order or asks the server for more.
            self->addWattingOrderView();
        });
}
