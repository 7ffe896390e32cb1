/*
 * Shows one order and leads the user through its refund. viewDidLoad asks for the detail and
 * builds the page; loadDetail stores each answer in _result, and updateServerDataInfo copies it
 * into the blocks and fields that the buttons read later. A refund runs through playBtnAction,
 * tuiKuanNotice, gtoTuiKuan, sendPayPassword and requestTui in that order, each started by the
 * answer or press before it, and ends by loading the detail again. The network callbacks hold a
 * QPointer and drop their answer once the screen is gone.
 */
#include "signup/ZQOrderDetailViewController.h"

#include "signup/ZQOrderInfoView.h"
#include "signup/ZQorderStudentInfoView.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Amount.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/TextPopTipView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "framework/ZQReplyCallManagerInterface.h"
#include "kit/ZQPayPasswordView.h"
#include "pay/adapter/ZQPayTool.h"
#include "shell/ViewControllerManager.h"
#include "sys/Error.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace {

constexpr double kDetailStatusHeight = 40;
constexpr double kDetailBlockGap = 10;
constexpr double kDetailButtonGap = 20;
// Taken off both sides: a page 375 wide gives a button 345 wide.
constexpr double kDetailButtonInset = 15;
constexpr double kDetailButtonHeight = 40;
constexpr double kDetailBottomRoom = 30 + 64;
constexpr double kDetailNoRefundSeconds = 1.5;

// One row of the status table: how the bar and the action button show a status.
struct DetailStatusLook {
    qint64 status;
    const char *image;  // none: no image
    // Leading spaces keep the text off the image; the row without an image has none.
    const char *title;
    // The colours are kept as functions, so each is made when a status is shown and not during
    // static initialisation.
    ui::Color (*barColor)();
    ui::Color (*titleColor)();
    const char *action;  // none: the action button hides
};

ui::Color detailWhite()
{
    return ui::Color::whiteColor();
}

// updateBtnStatus looks a row up by its status number, so the order of rows is free but a number
// must not appear twice: the later row would win. A row given an action also needs its status in
// detailRefundable, or its button would be enabled and do nothing when pressed.
const DetailStatusLook kDetailStatusLooks[] = {
    {0, "ic_order_unpaid", "  待付款", &UIColorQMConstant::zq_blue, &detailWhite, nullptr},
    {1, "ic_order_paid_new", "  已付款", &UIColorQMConstant::zq_green, &detailWhite, "退款"},
    {2, "ic_order_fail", "  交易失败", &UIColorQMConstant::zq_red, &detailWhite, nullptr},
    {3, "ic_order_close", "  交易关闭", &UIColorQMConstant::zq_gray_200,
        &UIColorQMConstant::zq_gray_400, nullptr},
    {4, nullptr, "过期未支付", &UIColorQMConstant::zq_gray_200, &UIColorQMConstant::zq_gray_400,
        nullptr},
    {5, "ic_order_tuikuan", "  已退款", &UIColorQMConstant::zq_gray_200,
        &UIColorQMConstant::zq_gray_400, nullptr},
    {6, "ic_order_apply_refund", "  学生申请退款", &UIColorQMConstant::zq_orange, &detailWhite,
        "同意退款"},
    {20, "ic_order_paid", "  已完成", &UIColorQMConstant::zq_green, &detailWhite, nullptr},
};

// The second gate of the refund: playBtnAction asks it before any request, whatever the button
// shows.
bool detailRefundable(qint64 status)
{
    return status == ZQOrderModel::kStatusPaid || status == ZQOrderModel::kStatusRefundAsked;
}

}  // namespace

ZQOrderDetailViewController::ZQOrderDetailViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQOrderDetailViewController::~ZQOrderDetailViewController()
{
    // The box lives in the alert window, not under this screen.
    if (_passwordAlert)
        _passwordAlert->dismissWithClickedButtonIndex(0, false);
    // A bubble closed by a tap has left the page, which no longer frees it.
    for (TextPopTipView *bubble : {_remakePopView.data(), _stuMessagePopView.data()}) {
        if (bubble && !bubble->superview())
            delete bubble;
    }
}

// Gives 0 without a model, and also for an id that does not parse as a number. The detail, the
// refund amount and the refund itself are all requested with this number.
qint64 ZQOrderDetailViewController::purchaseNumber() const
{
    return _model ? _model->purchaseId.toLongLong() : 0;
}

// The request goes out before the page is built. That works because the blocks are made on first
// use, so an answer finds them whether or not they have been placed yet.
void ZQOrderDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    requestServer();

    _scrollView = new ui::ScrollView(view()->bounds(), view());
    _scrollView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    const double w = view()->width();
    _scrollView->addSubview(statusBtn());
    statusBtn()->setFrame(ui::Rect(0, 0, w, kDetailStatusHeight));
    _scrollView->addSubview(orderInfoView());
    orderInfoView()->setFrame(ui::Rect(0, kDetailStatusHeight, w, ZQOrderInfoView::kHeight));
    _scrollView->addSubview(studentInfoView());
    studentInfoView()->setFrame(ui::Rect(0, orderInfoView()->frame().bottom() + kDetailBlockGap, w,
        ZQorderStudentInfoView::kHeight));
    _scrollView->addSubview(playBtn());
    playBtn()->setFrame(
        ui::Rect(kDetailButtonInset, studentInfoView()->frame().bottom() + kDetailButtonGap,
            w - 2 * kDetailButtonInset, kDetailButtonHeight));
    // The content ends below the button by the bottom room, so the button can be scrolled clear of
    // the lower edge.
    _scrollView->setContentSize(ui::Size(w, playBtn()->frame().bottom() + kDetailBottomRoom));

    // Ties a button to a method that takes the button as its argument. The inner lambda copies the
    // button and the method pointer, since it runs long after this local helper is gone.
    const auto on
        = [this](ui::Button *button, void (ZQOrderDetailViewController::*action)(ui::Button *)) {
              button->addTarget(
                  this, [this, button, action](ui::Control *) { (this->*action)(button); },
                  ui::Control::kTouchUpInside);
          };
    on(orderInfoView()->seeReMarks(), &ZQOrderDetailViewController::orderRemakeShow);
    on(studentInfoView()->seeReMarks(), &ZQOrderDetailViewController::studentRemakeShow);
    on(studentInfoView()->sendMessage(), &ZQOrderDetailViewController::sendMessageAction);
    on(studentInfoView()->callBtn(), &ZQOrderDetailViewController::callPhoneAction);
    playBtn()->addTarget(
        this, [this](ui::Control *) { playBtnAction(); }, ui::Control::kTouchUpInside);

    // A bubble closes on a tap anywhere; the bubble buttons make their own new bubble.
    auto *tap = new ui::TapGesture(_scrollView);
    // The tap is only watched: buttons under the finger still get their own touch.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [this](ui::GestureRecognizer *gesture) {
        for (ui::Button *button :
            {orderInfoView()->seeReMarks(), studentInfoView()->seeReMarks()}) {
            // A tap on a bubble button is left to showBubble, which closes the old bubble itself.
            // This also holds for a disabled one, so a tap there leaves an open bubble as it is.
            if (button->bounds().contains(gesture->locationIn(button)))
                return;
        }
        for (TextPopTipView *bubble : {_remakePopView.data(), _stuMessagePopView.data()}) {
            if (bubble && bubble->isPresented())
                bubble->dismissAnimated(true);
        }
    });
    _scrollView->addGestureRecognizer(tap);
}

// Only the scroll view's frame follows the view; the blocks inside keep the width they were given
// in viewDidLoad.
void ZQOrderDetailViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The page fills the view as the navigation bar leaves it.
    if (_scrollView)
        _scrollView->setFrame(view()->bounds());
}

// Made on first use and kept disabled because it only displays the status. That is why
// updateBtnStatus sets the title colour for the disabled state as well.
ui::Button *ZQOrderDetailViewController::statusBtn()
{
    if (_statusBtn)
        return _statusBtn;
    _statusBtn = new ui::Button(ui::Button::Type::Custom);
    _statusBtn->setEnabled(false);
    _statusBtn->titleLabel()->setFont(ui::Font::bold(16));
    return _statusBtn;
}

// Starts disabled, so no refund can be asked for until a loaded status enables it in
// updateBtnStatus.
ui::Button *ZQOrderDetailViewController::playBtn()
{
    if (_playBtn)
        return _playBtn;
    _playBtn = new ui::Button(ui::Button::Type::Custom);
    _playBtn->setEnabled(false);
    _playBtn->setBackgroundImage(
        UIImageutils::imageWithBorderColor(UIColorQMConstant::zq_gray_200(), 4));
    _playBtn->titleLabel()->setFont(ui::Font::bold(16));
    _playBtn->setCornerRadius(4);
    _playBtn->setClipsToBounds(true);
    return _playBtn;
}

// Made on first use without a parent; viewDidLoad puts it on the scroll view, and
// updateServerDataInfo reaches it through here too.
ZQOrderInfoView *ZQOrderDetailViewController::orderInfoView()
{
    if (!_orderInfoView)
        _orderInfoView = new ZQOrderInfoView;
    return _orderInfoView;
}

ZQorderStudentInfoView *ZQOrderDetailViewController::studentInfoView()
{
    if (!_studentInfoView)
        _studentInfoView = new ZQorderStudentInfoView;
    return _studentInfoView;
}

// Used for the first load and again after a refund. The lambda may hold plain this because
// loadDetail calls it only while the screen lives.
void ZQOrderDetailViewController::requestServer()
{
    ProgressHUDSimple::showLoading(QString(), view());
    loadDetail([this](const sys::Error *error) {
        if (error)
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(*error), view(), this);
        else
            ProgressHUDSimple::closeLoadingView(view());
    });
}

// On success done gets nullptr, after the page already shows the new data; on failure it gets the
// error and the page keeps its former data. If the screen has been destroyed done is not called at
// all. The error pointer is good only during the call, so a caller must not store it.
void ZQOrderDetailViewController::loadDetail(std::function<void(const sys::Error *error)> done)
{
    QPointer<ZQOrderDetailViewController> self(this);
    APIInstitutionWrapper::netWorkOrderDetailInfoWithPurchaseId(
        purchaseNumber(),
        [self, done](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            // An answer that is no dictionary becomes an empty one, so _result is not null after a
            // successful load.
            self->_result = data.dictionary() ? data.dictionary() : sys::Dictionary::create();
            self->updateServerDataInfo();
            done(nullptr);
        },
        [self, done](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                done(&error);
        },
        this);
}

void ZQOrderDetailViewController::updateServerDataInfo()
{
    const sys::Value detail(_result);
    orderInfoView()->setDic(detail);
    studentInfoView()->setDic(detail);
    // The status and the course rule are kept as fields because playBtnAction decides on them
    // later; the status must be set before updateBtnStatus runs below.
    _orderStutas = detail["orderStatus"].toInt();
    _courseRule = detail["courseRule"].toInt();
    _remark = detail["remark"].toString(QString());
    _stuMessage = detail["stuMessage"].toString(QString());
    // Once disabled a bubble button stays so while the screen lives.
    if (NSStringutils::isBlankString(detail["remark"]))
        orderInfoView()->seeReMarks()->setEnabled(false);
    if (NSStringutils::isBlankString(detail["stuMessage"]))
        studentInfoView()->seeReMarks()->setEnabled(false);
    updateBtnStatus();
}

// Runs after each successful load, so it must undo what the former status left. For example, an
// order going from 1 to 5 changes from a green bar with a refund button to a grey bar with the
// button hidden.
void ZQOrderDetailViewController::updateBtnStatus()
{
    ui::Button *bar = statusBtn();
    ui::Button *action = playBtn();
    // Shown and disabled first: a former status may have hidden the button or enabled it, and only
    // a row with an action enables it again at the end.
    action->setHidden(false);
    action->setEnabled(false);
    action->setBackgroundImage(
        UIImageutils::imageWithBorderColor(UIColorQMConstant::zq_gray_200(), 4));
    const DetailStatusLook *look = nullptr;
    for (const DetailStatusLook &row : kDetailStatusLooks) {
        if (row.status == _orderStutas)
            look = &row;
    }
    // An unknown status keeps the bar and shows the button disabled with its title.
    if (!look)
        return;
    // An empty image is set on purpose for a row without one, or the former status's icon would
    // stay.
    bar->setImage(look->image ? ui::Image::named(QString::fromLatin1(look->image)) : ui::Image());
    bar->setTitle(QString::fromUtf8(look->title));
    bar->setBackgroundColor(look->barColor());
    bar->setTitleColor(look->titleColor());
    bar->setTitleColor(look->titleColor(), ui::Control::kDisabled);
    if (!look->action) {
        action->setHidden(true);
        return;
    }
    // Agreeing to a student's request gets a filled orange button; a refund started from a paid
    // order gets a plain white one with grey text.
    const bool agree = look->status == ZQOrderModel::kStatusRefundAsked;
    action->setTitle(QString::fromUtf8(look->action));
    action->setBackgroundColor(agree ? UIColorQMConstant::zq_orange() : ui::Color::whiteColor());
    action->setTitleColor(agree ? ui::Color::whiteColor() : UIColorQMConstant::zq_gray_600());
    action->setEnabled(true);
}

// Asks the server for the refundable amount; no money moves here. The course rule is checked
// before the status, so a course without refunds gives its message whatever state the order is in.
void ZQOrderDetailViewController::playBtnAction()
{
    if (_courseRule == kNoRefundRule) {
        ProgressHUD::showMessage(kNoRefundText, view(), kDetailNoRefundSeconds);
        return;
    }
    if (!detailRefundable(_orderStutas))
        return;
    QPointer<ZQOrderDetailViewController> self(this);
    APIInstitutionWrapper::netWorkOrderDetailGetRefundMoneyWithPurchaseId(
        purchaseNumber(),
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            // Kept for gtoTuiKuan, which chooses between asking for the password and offering to
            // set one. It is read afresh on each press.
            self->_isHavePwd = data["havePwd"].toBool();
            // An amount the app cannot read is never offered as a refund of 0.00.
            self->_balance = Amount::strict(data["refundMoney"]);
            if (!self->_balance) {
                ProgressHUDSimple::showErrorThenHide(
                    Amount::kUnreadableMessage, self->view(), self);
                return;
            }
            // With a confirmation still pending the flow stops at a notice; otherwise the user is
            // asked to confirm the amount.
            if (data["havePendingConfirm"].toBool())
                self->havePendingConfirmNotice();
            else
                self->tuiKuanNotice();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

// The notice has a single button and an empty handler, so closing it leads nowhere further.
void ZQOrderDetailViewController::havePendingConfirmNotice()
{
    ui::AlertView::show(
        kRefundNoticeTitle, kPendingConfirmText, QString(), {QStringLiteral("确定")}, this, {});
}

// The format's number place is turned into a text place so that the decimal never passes through a
// double. An amount of 1.005 reads 1.01 here, while a double printed with two places would give
// 1.00. A null name is written as empty text.
QString ZQOrderDetailViewController::refundNoticeText(
    const QString &studentName, const sys::Decimal &amount)
{
    // The amount is written from its exact value, rounded half away from zero.
    return sys::format(
        QString(kRefundNoticeFormat).replace(QStringLiteral("%.2f"), QStringLiteral("%@")),
        studentName.isNull() ? QString("") : studentName, amount.toFixed(2));
}

void ZQOrderDetailViewController::tuiKuanNotice()
{
    const QString name = _result ? _result->value("studentName").toString(QString("")) : QString();
    // The amount is dereferenced below, so nothing may be shown without one.
    if (!_balance)
        return;
    ui::AlertView::show(kRefundNoticeTitle, refundNoticeText(name, *_balance),
        QStringLiteral("取消"), {QStringLiteral("确定")}, this, [this](ui::AlertView *, int index) {
            // The cancel button is index 0 and the confirm button is index 1; only the latter goes
            // on to the password step.
            if (index == 1)
                gtoTuiKuan();
        });
}

// Without a payment password the flow ends at an offer to set one. _isHavePwd is not changed here,
// so the user presses the action button again and the server's new answer decides.
void ZQOrderDetailViewController::gtoTuiKuan()
{
    if (!_isHavePwd) {
        ui::AlertView::show(kSetPasswordTitle, QString(), QStringLiteral("取消"),
            {QStringLiteral("确定")}, this, [this](ui::AlertView *, int index) {
                if (index == 1)
                    ZQPayTool::shareInstance()->createSetPwdControllerWithTarget(this, nullptr);
            });
        return;
    }
    auto *password = new ZQPayPasswordView(ui::Rect(0, 0, 200, 40));
    _passwordAlert = CusAlertView::showSimpleAlertWithTitle(kPasswordTitle, QString(),
        QStringLiteral("取消"), {QStringLiteral("确定")}, password, nullptr);
    QPointer<ZQOrderDetailViewController> self(this);
    // The box sits in the alert window and can outlast this screen for a moment, hence the guarded
    // pointer instead of this. Completion of the entry is what starts the check.
    password->setCompleteHandle([self](const QString &digits) {
        // The box also hands over what return finds; only a whole password is checked.
        if (self && digits.size() == ZQPayPasswordView::kLength)
            self->sendPayPassword(digits);
    });
    password->becomeFirstResponder();
}

// Only checks the password; the refund is a separate request, sent after the server accepts it. A
// refusal closes the box and shows the reason, so a new try begins at the action button.
void ZQOrderDetailViewController::sendPayPassword(const QString &password)
{
    QPointer<ZQOrderDetailViewController> self(this);
    APIInstitutionWrapper::validePayPasswordParam(
        sys::Dictionary::create({{"password", password}}),
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            if (!self->_passwordAlert) {
                self->requestTui();
                return;
            }
            // The refund starts once the box is gone.
            self->_passwordAlert->dismissWithClickedButtonIndex(0, true, [self](bool, qint64) {
                if (self)
                    self->requestTui();
            });
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self)
                return;
            if (self->_passwordAlert)
                self->_passwordAlert->dismissWithClickedButtonIndex(0, true);
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

// Sends the order number alone, not the amount shown to the user. On success the detail is loaded
// again, so the new status comes from the server and is not assumed here.
void ZQOrderDetailViewController::requestTui()
{
    ProgressHUDSimple::showLoading(QString(), view());
    QPointer<ZQOrderDetailViewController> self(this);
    APIInstitutionWrapper::netWorkOrderRefundMoneyWithPurchaseId(
        purchaseNumber(),
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            // Closed before requestServer puts up a loading view of its own.
            ProgressHUDSimple::closeLoadingView(self->view());
            self->requestServer();
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            // The loading view stays up meanwhile; confirmRefund closes it or replaces it with a
            // message.
            if (self)
                self->confirmRefund(NSErrorAPIResponse::reason(error));
        },
        this);
}

// A failed request does not prove that no refund took place, since the answer may have been lost
// on the way. The status is therefore loaded again: refunded counts as success and the page
// already shows it, another status shows the original failure, and a failed reload says that the
// outcome is unknown.
void ZQOrderDetailViewController::confirmRefund(const QString &failure)
{
    loadDetail([this, failure](const sys::Error *error) {
        if (error)
            ProgressHUDSimple::showErrorThenHide(kRefundOutcomeUnknown, view(), this);
        else if (_orderStutas == ZQOrderModel::kStatusRefunded)
            ProgressHUDSimple::closeLoadingView(view());
        else
            ProgressHUDSimple::showErrorThenHide(failure, view(), this);
    });
}

// The student number is 0 while no detail has been loaded.
void ZQOrderDetailViewController::sendMessageAction(ui::Button *)
{
    // Through the chat opener, which checks the account's chat right like every other entry.
    const qint64 student = _result ? _result->value("studentNumber").toInt() : 0;
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        student, kStudentRole, navigationController());
}

// The key comes from the loaded detail and is empty before that. When the call flow does not
// start, only a log line tells of it.
void ZQOrderDetailViewController::callPhoneAction(ui::Button *)
{
    const QString key = _result ? _result->value("key").toString(QString("")) : QString("");
    if (!ZQReplyCallManagerInterface::initWithTarget(this, key))
        sys::logWarning("signup", "no call-back flow is installed: the student is not called");
}

// The limit itself counts as short: a height equal to kShortScreenHeight gives 2, and anything
// above it gives 1.
int ZQOrderDetailViewController::bubbleDirection(double screenHeight)
{
    return screenHeight <= kShortScreenHeight ? 2 : 1;
}

// The box height follows the text, measured at size 12 in a column kBubbleWidth wide, plus 20 of
// room: text 45 high gets a box 65 high. Font and width must match how the bubble draws its text,
// or long remarks would be cut off.
TextPopTipView *ZQOrderDetailViewController::makeBubble(const QString &text)
{
    const double height
        = NSStringutils::stringHeightWithFont(text, ui::Font::system(12), kBubbleWidth);
    auto *bubble = new TextPopTipView(
        ui::Size(kBubbleBoxWidth, height + 20), bubbleDirection(ui::Screen::size().height()));
    bubble->setHasShadow(false);
    bubble->setHas3DStyle(false);
    bubble->setBubbleColor(UIColorQMConstant::zq_orange_50());
    bubble->textView()->setText(text);
    return bubble;
}

// At most one bubble is open: both are closed first, without animation, so the old one is gone
// before the new one appears. slot must be one of the two bubble members, because the page's tap
// and the destructor look only at those.
void ZQOrderDetailViewController::showBubble(
    QPointer<TextPopTipView> &slot, const QString &text, ui::Button *sender)
{
    for (TextPopTipView *old : {_remakePopView.data(), _stuMessagePopView.data()}) {
        if (old && old->isPresented())
            old->dismissAnimated(false);
    }
    // Frees the last bubble of this button, even one closed earlier; the QPointer is then null
    // until the next line, and deleting null does nothing.
    delete slot.data();
    slot = makeBubble(text);
    // Gives the new bubble an owner before it is presented.
    slot->setParent(view());
    slot->presentPointingAtView(sender, view(), true);
}

void ZQOrderDetailViewController::orderRemakeShow(ui::Button *sender)
{
    showBubble(_remakePopView, _remark, sender);
}

// Has its own slot, so reopening the student's message replaces only that bubble and not the order
// remark's.
void ZQOrderDetailViewController::studentRemakeShow(ui::Button *sender)
{
    showBubble(_stuMessagePopView, _stuMessage, sender);
}
