/*
 * Builds a form with the login name, a code field, a code button and an unbind button, and drives
 * two requests: one asks for a verification code, the other unbinds the card with it. A code that
 * was sent starts a countdown on its button; the end of the countdown reaches timeDownFinished,
 * which sets _codeType for the next request. A successful unbinding shows a message and then goes
 * back to the wallet screen. Card and bank number are fixed at construction.
 */
#include "wallet/UnBindBankCodeViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringExchange.h"
#include "api/NSUserDefaultsnuvo.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorApp.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "kit/ZQBGButton.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Touch.h"
#include "wallet/CashSucViewController.h"
#include "wallet/CashViewController.h"

UnBindBankCodeViewController::UnBindBankCodeViewController(
    const QString &cardNum, const QString &bankNo, QObject *parent)
    : BaseViewController(parent), _cardNum(cardNum), _bankNo(bankNo)
{ }

UnBindBankCodeViewController::~UnBindBankCodeViewController() = default;

void UnBindBankCodeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // Views start with empty frames here; viewDidLayoutSubviews gives them their sizes from the
    // width of the screen's view.
    _phoneAndCodeView = new ui::View(ui::Rect(), view());
    _phoneAndCodeView->setBackgroundColor(ui::Color::whiteColor());
    _phoneAndCodeView->setCornerRadius(3);
    _phoneAndCodeView->setBorderWidth(0.5);
    _phoneAndCodeView->setBorderColor(ui::Color::rgb(221, 221, 221));
    _mobileLabel = new ui::Label(ui::Rect(), _phoneAndCodeView);
    _mobileLabel->setFont(ui::Font::system(16));
    _mobileLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _mobileLabel->setText(NSStringExchange::exchangeStarShow(NSUserDefaultsnuvo::loginUserName()));
    auto *line = new ui::View(ui::Rect(), _phoneAndCodeView);
    // The line has no member of its own: viewDidLayoutSubviews finds it by this name, so the two
    // strings must stay equal.
    line->setObjectName(QStringLiteral("line"));
    line->setBackgroundColor(ui::Color::rgb(221, 221, 221));
    _codeTextField = new ui::TextField(ui::Rect(), _phoneAndCodeView);
    _codeTextField->setFont(ui::Font::system(16));
    _codeTextField->setPlaceholder(kNoCode);
    _codeTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _codeButton = new TimeDownButton(ui::Rect(), _phoneAndCodeView);
    _codeButton->setBackgroundImage(UIImageutils::imageWithColor(ui::Color::rgb(104, 141, 213)));
    // Shown while the countdown holds the button disabled.
    _codeButton->setBackgroundImage(
        UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_300()), ui::Control::kDisabled);
    _codeButton->setTitle(CashViewController::kSmsCodeTitle);
    _codeButton->setTitleColor(ui::Color::whiteColor());
    _codeButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kDisabled);
    _codeButton->titleLabel()->setFont(ui::Font::system(14));
    // Makes the button report the end of its countdown to timeDownFinished.
    _codeButton->setDelegate(this);
    _codeButton->addTarget(
        this, [this](ui::Control *sender) { getCodeAction(sender); }, ui::Control::kTouchUpInside);
    _unBindButton = new ZQBGButton(ui::Rect(), UIColorApp::colorFF9100(), view());
    _unBindButton->setTitle(kUnbindTitle);
    _unBindButton->setTitleColor(ui::Color::whiteColor());
    _unBindButton->titleLabel()->setFont(ui::Font::system(17));
    _unBindButton->addTarget(
        this, [this](ui::Control *sender) { unBindAction(sender); }, ui::Control::kTouchUpInside);
    auto *tap = new ui::TapGesture(view());
    // Leaves the touch to the view under it as well, so one tap on a button both ends editing and
    // presses the button.
    tap->setCancelsTouchesInView(false);
    // Brings shouldReceiveTouch into play, which keeps taps in the code field away from this
    // gesture.
    tap->setDelegate(this);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { view()->endEditing(true); });
    view()->addGestureRecognizer(tap);
}

void UnBindBankCodeViewController::viewDidLayoutSubviews()
{
    // With a view 320 wide, inner is 300: the code field runs from 12 to 178 and the button from
    // 190 to 290. The button is 30 high in a row of 44, with 7 points above and below.
    const double inner = view()->bounds().width() - 20;
    _phoneAndCodeView->setFrame(ui::Rect(10, 15, inner, 88));
    _mobileLabel->setFrame(ui::Rect(12, 0, inner - 24, 44));
    if (auto *line = _phoneAndCodeView->findChild<ui::View *>(QStringLiteral("line")))
        line->setFrame(ui::Rect(0, 44, inner, 0.5));
    _codeTextField->setFrame(ui::Rect(12, 44, inner - 24 - 110, 44));
    _codeButton->setFrame(ui::Rect(inner - 110, 51, 100, 30));
    _unBindButton->setFrame(ui::Rect(10, 128, inner, 44));
}

void UnBindBankCodeViewController::getCodeAction(QObject *)
{
    APIInstitutionWrapper::getCode(
        kCodeCategory, _codeType,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            // Started only when the request succeeds, so after an error the button stays enabled
            // and the code can be asked for again at once.
            _codeButton->startTimeDown(CashViewController::kCountdownSeconds);
            _codeButton->setEnabled(false);
            ProgressHUDSimple::showMessageThenHide(CashViewController::kCodeSent, view(), this);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void UnBindBankCodeViewController::timeDownFinished()
{
    // The returned type is kept for the next tap on the code button; getCodeAction sends whatever
    // _codeType holds at that moment.
    _codeType = CashViewController::switchCodeChannel(_codeButton, _codeType);
}

bool UnBindBankCodeViewController::shouldReceiveTouch(
    ui::GestureRecognizer *, const ui::Touch &touch)
{
    // The touch may land on a view nested inside the field, so the search climbs through the
    // superviews. A touch with no text field above it, or with no view, goes to the gesture.
    for (ui::View *v = touch.view; v; v = v->superview()) {
        if (qobject_cast<ui::TextField *>(v))
            return false;
    }
    return true;
}

void UnBindBankCodeViewController::unBindAction(QObject *)
{
    view()->endEditing(true);
    // The loading display is up before the code is checked, so a new early return must end with a
    // message that hides itself, as the paths below do.
    ProgressHUDSimple::showLoading(kLoading, view());
    const QString code = _codeTextField->text();
    // Only an empty field is stopped here; any other text goes out with the request.
    if (code.isEmpty()) {
        ProgressHUDSimple::showMessageThenHide(kNoCode, view(), this);
        return;
    }
    // Bank number, code and card number are all strings, so a swapped pair would still compile.
    // Note that the constructor takes the card number first.
    APIInstitutionWrapper::unbindBankCard(
        _bankNo, code, _cardNum,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            // The closing step runs after the message, when this screen may be gone; the QPointer
            // is null by then and the return to the wallet is skipped.
            QPointer<UnBindBankCodeViewController> self(this);
            ProgressHUDSimple::showSuccessThenHide(kUnbound, view(), this, [self] {
                if (self)
                    CashSucViewController::popToWalletScreen(self);
            });
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            // The screen and the typed code stay, so the user can correct the code and try again.
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}
