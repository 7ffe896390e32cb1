/*
 * Runs one saved-card payment from choosing the input mode to handing over the result. The mode is
 * worked out from the card, set on the view before each appearance, and read back from the view
 * when a button is pressed, so the handlers follow what is on screen. In the code modes,
 * sendSMSBtnPressed keeps the two values that payBtnPressed later sends with the typed code; in
 * password mode the password view's completion starts the payment. Both ways meet in payAnswered,
 * which picks a message on the panel, the rebind alert or finishCardPay.
 */
#include "pay/screens/ZQPBankPayViewController.h"

#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPBankPayView.h"
#include "pay/screens/ZQPCardPayConfirm.h"
#include "pay/screens/ZQPPasswordView.h"
#include "pay/screens/ZQPSelectCardViewController.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace {

// Whether the payment was sent: its block had not answered by the time the call returned.
struct SentFlag {
    // Shared because the answer block captures a copy of this struct: the copy has to set the same
    // flag that payBtnPressed reads once the call has returned.
    std::shared_ptr<bool> answered = std::make_shared<bool>(false);
};

}  // namespace

ZQPBankPayViewController::ZQPBankPayViewController(
    const std::shared_ptr<ZQPPayInfoModel> &payInfo, qint64 payCardId)
    : _payModel(payInfo), _currCardId(payCardId)
{ }

ZQPBankPayViewController::~ZQPBankPayViewController() = default;

void ZQPBankPayViewController::loadView()
{
    // _payView stays null until this has run, so a method that touches it needs the view loaded
    // first.
    _payView = new ZQPBankPayView(ui::Screen::bounds());
    setView(_payView);
}

void ZQPBankPayViewController::viewDidLoad()
{
    ZQPBaseViewController::viewDidLoad();
    UIViewControllerzqp::zqp_setBack(this);
    setEdgesForExtendedLayout(kEdgeNone);
    auto *tap = new ui::TapGesture(_payView->cardBtnView());
    // Attached once per load, whereas updatePayViewType wires the buttons again at each
    // appearance.
    tap->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (g->state() == ui::GestureRecognizer::kRecognized)
            reSelectCard();
    });
    _payView->cardBtnView()->addGestureRecognizer(tap);
}

void ZQPBankPayViewController::viewWillAppear(bool animated)
{
    ZQPBaseViewController::viewWillAppear(animated);
    updatePayViewType();
}

// Looks the card up by id on each call, so it follows _currCardId at once. Gives null without a
// pay model or a matching card; null entries in the list are skipped, and the first match wins.
std::shared_ptr<ZQPPayCardModel> ZQPBankPayViewController::currPayCardInfo() const
{
    if (!_payModel)
        return nullptr;
    for (const std::shared_ptr<ZQPPayCardModel> &card : _payModel->bankInfoList) {
        if (card && card->cardId == _currCardId)
            return card;
    }
    return nullptr;
}

// payFlag is tested before the card type. With 1, the account decides between entering a pay
// password and setting one; another non-zero value means password. Only with 0 does the type
// count: debit takes an SMS code, credit takes the security code as well. A missing card or
// another type falls back to password. So payFlag 0 on a credit card gives kPayTypeCvvAndSms, for
// which viewHeight answers 140.
qint64 ZQPBankPayViewController::payTypeWithPayInfo() const
{
    const std::shared_ptr<ZQPPayCardModel> card = currPayCardInfo();
    if (!card)
        return ZQPBankPayView::kPayTypePassword;
    if (card->payFlag == 1)
        return ZQPAccountManager::shareInstance()->hasPayPwd()
            ? ZQPBankPayView::kPayTypePassword
            : ZQPBankPayView::kPayTypeSetPassword;
    if (card->payFlag != 0)
        return ZQPBankPayView::kPayTypePassword;
    if (card->cardType == ZQPBankInfoModel::kDebitType)
        return ZQPBankPayView::kPayTypeSms;
    if (card->cardType == ZQPBankInfoModel::kCreditType)
        return ZQPBankPayView::kPayTypeCvvAndSms;
    return ZQPBankPayView::kPayTypePassword;
}

// Worked out from the card and not from the view, so it can be asked before the view is loaded.
// The cases cover the four modes payTypeWithPayInfo returns; a new mode needs its own height here,
// or it gets 0.
double ZQPBankPayViewController::viewHeight() const
{
    switch (payTypeWithPayInfo()) {
    case ZQPBankPayView::kPayTypePassword:
        return 120;
    case ZQPBankPayView::kPayTypeCvvAndSms:
        return 140;
    case ZQPBankPayView::kPayTypeSms:
    case ZQPBankPayView::kPayTypeSetPassword:
        return 100;
    default:
        return 0;
    }
}

void ZQPBankPayViewController::updatePayViewType()
{
    // Called only for its effect: the view has to be loaded before _payView is used, as this
    // method is public and may run early.
    view();
    _payView->setPayType(payTypeWithPayInfo(), currPayCardInfo());
    // The buttons of a mode are new at each rebuild, except the count-down button.
    _payView->tipsHelpBtn()->addTarget(
        this, [this](ui::Control *) { tipsHelpBtnPressed(); }, ui::Control::kTouchUpInside);
    _payView->payBtn()->addTarget(
        this, [this](ui::Control *) { payBtnPressed(); }, ui::Control::kTouchUpInside);
    ZQPTimeDownButton *sms = _payView->sendSMSBtn();
    // The count-down button outlives a rebuild, so the target from the last time is taken off
    // first. Without this, the third appearance would leave three targets, and one tap would ask
    // for three codes.
    sms->removeTarget(this, ui::Control::kTouchUpInside);
    sms->addTarget(
        this, [this](ui::Control *) { sendSMSBtnPressed(); }, ui::Control::kTouchUpInside);
    sms->setDelegate(this);
    // The password view's block refers to the panel weakly, so a completion that comes after the
    // panel is deleted does nothing.
    QPointer<ZQPBankPayViewController> self(this);
    _payView->passwordView()->setCompleteHandle([self](const QString &password) {
        if (self)
            self->passwordCompletionHandler(password);
    });
}

void ZQPBankPayViewController::sendSMSBtnPressed()
{
    const qint64 mode = _payView->payType();
    if (mode != ZQPBankPayView::kPayTypeCvvAndSms && mode != ZQPBankPayView::kPayTypeSms)
        return;
    QPointer<ZQPTimeDownButton> button(_payView->sendSMSBtn());
    // Disabled before the request goes out, so that a second tap can't ask for another code while
    // the first is on its way. Success and failure both enable it again.
    button->setEnabled(false);
    QPointer<ZQPBankPayViewController> self(this);
    ZQPPayWrapper::verifyPaySmsWithCardInfo(
        currPayCardInfo(), _payModel ? _payModel->orderInfoModel : nullptr,
        mode == ZQPBankPayView::kPayTypeCvvAndSms,
        [self, button](
            const QString &thirdType, const QString &token, const std::optional<ZQPError> &error) {
            // Done before the check on the panel and on the error, so that no outcome leaves an
            // existing button disabled.
            if (button)
                button->setEnabled(true);
            if (!self)
                return;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            // The count-down starts only after a successful send; after an error the user can try
            // again at once.
            if (button)
                button->startTimeDown();
            // Both values go back to the server side with the typed code in payBtnPressed. A
            // failed send returns above and leaves the earlier pair in place.
            self->_thirdType = thirdType;
            self->_token = token;
            ProgressHUDzqp::zqp_showMessageThenHide(kSmsSentMessage, self->view(), nullptr);
        },
        this);
}

void ZQPBankPayViewController::payBtnPressed()
{
    const qint64 mode = _payView->payType();
    if (mode == ZQPBankPayView::kPayTypeSetPassword) {
        ZQPAlertViewController::dismissAll();
        ZQPViewControllerManager::toPwdSettingViewWithNavi(_navi);
        return;
    }
    // In password mode this button does nothing, as the payment starts from
    // passwordCompletionHandler.
    if (mode != ZQPBankPayView::kPayTypeCvvAndSms && mode != ZQPBankPayView::kPayTypeSms)
        return;
    // The spinner goes up before the wrapper is called, because the answer block may run inside
    // that call. Shown afterwards, it would cover a panel whose answer had already been handled.
    ProgressHUDzqp::zqp_showLoading(ZQPCardPayConfirm::kPayingText, view());
    // Fixed now and captured by the block, so the answer is handled for the card that was charged
    // even if _currCardId changes meanwhile.
    const std::shared_ptr<ZQPPayCardModel> card = currPayCardInfo();
    const auto order = _payModel ? _payModel->orderInfoModel : nullptr;
    // The payment block holds this panel until the answer, as the alert may close first.
    QPointer<ZQPBankPayViewController> self(this);
    const SentFlag sent;
    const auto answered = [self, card, sent](const std::shared_ptr<ZQPPayResultModel> &result) {
        *sent.answered = true;
        if (self)
            self->payAnswered(result, card, QStringLiteral("fastpay"));
    };
    const QString smsCode = _payView->smsTextField()->text();
    if (mode == ZQPBankPayView::kPayTypeCvvAndSms)
        ZQPPayWrapper::cvsAndSmsPayWithCardInfo(card, order, _thirdType, _token, smsCode,
            _payView->cvsTextField()->text(), answered, this);
    else
        ZQPPayWrapper::smsPayWithCardInfo(card, order, _thirdType, _token, smsCode, answered, this);
    // A refused check answered at once and keeps the fields; a sent payment used its codes.
    if (!*sent.answered) {
        _payView->smsTextField()->setText(QString());
        _payView->cvsTextField()->setText(QString());
    }
}

// Runs when the password view reports a complete password. As in payBtnPressed, the card is read
// once and travels with the answer.
void ZQPBankPayViewController::passwordCompletionHandler(const QString &password)
{
    const std::shared_ptr<ZQPPayCardModel> card = currPayCardInfo();
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在支付..."), view());
    QPointer<ZQPBankPayViewController> self(this);
    ZQPPayWrapper::passwordPayWithOrderInfo(
        _payModel ? _payModel->orderInfoModel : nullptr, card, password,
        [self, card](const std::shared_ptr<ZQPPayResultModel> &result,
            const std::optional<ZQPError> &error) {
            if (!self)
                return;
            // A failed own check comes without a result: the failure screen still needs the
            // error and the order to show and to go back with.
            self->payAnswered(result ? result : ZQPPayResultModel::payResultWithZQPError(error),
                card, QStringLiteral("keypay"));
        },
        this);
    // Wiped as soon as the call returns, whatever the answer: unlike the code fields, the password
    // isn't kept after a refused check and has to be typed again.
    _payView->passwordView()->clearPassword();
}

// `result` must not be null, as it is written to straight away; the password path builds one from
// the error for this reason. `method` also tells the two paths apart.
void ZQPBankPayViewController::payAnswered(const std::shared_ptr<ZQPPayResultModel> &result,
    const std::shared_ptr<ZQPPayCardModel> &card, const QString &method)
{
    const auto order = _payModel ? _payModel->orderInfoModel : nullptr;
    result->orderInfo = order;
    const std::optional<ZQPError> &error = result->error();
    // Must match the text that passwordCompletionHandler passes. If only one of them changes,
    // password payments are treated as code payments.
    const bool passwordMode = method == u"keypay";
    // A parameter error in a code mode leaves the panel open with the reason, so the user can
    // correct the input. In password mode the same error goes on to the failure screen.
    if (!passwordMode && error && error->code() == ZQPError::kCodeParameter) {
        ProgressHUDzqp::zqp_showMessageThenHide(error->reason(), view(), nullptr);
        return;
    }
    ProgressHUDzqp::zqp_closeLoadingView(view());
    // The alerts close before a screen is pushed; the checkout below is what stays.
    QPointer<ui::NavigationController> navi = _navi;
    if (error && error->code() == kCodeRebindCard) {
        showRebindBank(card, navi);
        ZQPAlertViewController::dismissAll();
        return;
    }
    ZQPAlertViewController::dismissAll();
    // The panel is closing, so a further spinner goes on the view of the stack's top screen. The
    // stack is also passed as the context, which lets the wait for the server's word outlast the
    // panel.
    ui::ViewController *top = navi ? navi->topViewController() : nullptr;
    ZQPCardPayConfirm::finishCardPay(
        result, order, method, top ? top->view() : nullptr, navi, navi);
}

void ZQPBankPayViewController::tipsHelpBtnPressed()
{
    ZQPAlertViewController::dismissAll();
    ZQPViewControllerManager::toPayHelpViewWithNavi(_navi);
}

// The block takes the order and the card as shared pointers and the stack as a weak one, and
// nothing from the panel, so it can still run when the panel is gone.
void ZQPBankPayViewController::showRebindBank(
    const std::shared_ptr<ZQPPayCardModel> &card, ui::NavigationController *navi)
{
    const auto order = _payModel ? _payModel->orderInfoModel : nullptr;
    QPointer<ui::NavigationController> stack(navi);
    ZQPViewControllerManager::showAlertWithTitle(QStringLiteral("支付失败"),
        QStringLiteral("以下两种情况需要您重新绑定\n1.信用卡有效期过期或换了卡片。\n2."
                       "修改了银行卡预留手机号"),
        QStringLiteral("取消"), QStringLiteral("重新绑定"), [stack, order, card](bool) {
            ZQPViewControllerManager::toRebindBankViewWithNavi(stack, order, card);
        });
}

void ZQPBankPayViewController::reSelectCard()
{
    auto *choice = new ZQPSelectCardViewController(_payModel, _currCardId);
    choice->setNavi(_navi);
    ui::View *list = choice->view();
    const double height = choice->viewHeight();
    // The list gets a fixed height taken from the choice itself before it is placed in the alert.
    list->makeConstraints([height](ui::layout::ConstraintMaker &m) { m.height().equalTo(height); });
    ZQPAlertViewController *alert
        = ZQPAlertViewController::showAlertWithTitle(kSelectCardTitle, list);
    alert->setTitleColor(ZQPUIApperance::shareInstance()->darkTextColor());
    // Makes the choice a child of the alert that shows its view, and not of this panel.
    alert->addChildViewController(choice);
    // The panel lives in its own alert below, which this choice only covers.
    QPointer<ZQPBankPayViewController> self(this);
    choice->setSelectCardCallback([self](qint64 cardId) {
        if (self)
            self->selectCard(cardId);
    });
}

// Choosing the same card again keeps the codes and the typed fields. A different card needs the
// view loaded, since its fields are reset.
void ZQPBankPayViewController::selectCard(qint64 cardId)
{
    if (cardId != _currCardId) {
        // A code is tied to the card it was asked for: the new card needs its own.
        _thirdType.clear();
        _token.clear();
        _payView->resetCodeFields();
    }
    // Set after the comparison above, which needs the old id. The panel isn't redrawn here:
    // updatePayViewType picks up the new card at the next appearance.
    _currCardId = cardId;
}
