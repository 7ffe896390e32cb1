/*
 * Takes a mobile number, asks the server to text the payment link for the sign-up held here, and
 * then leads the user back. The opener sets the purchase id and the way back before the send
 * button is used. Edits reach the length limit through the text-change notification, and a tap on
 * the view closes the keyboard. A successful send hands over to ChargeViewController::returnTo
 * after its message; a failed one leaves the screen in place with its reason.
 */
#include "signup/ChargeOnlineViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UITextFieldCategory.h"
#include "signup/ChargeViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"

namespace {

constexpr double kOnlineInset = 15;
constexpr double kOnlineFieldHeight = 45;
constexpr double kOnlineButtonHeight = 44;

}  // namespace

ChargeOnlineViewController::ChargeOnlineViewController(QObject *parent) : BaseViewController(parent)
{ }

ChargeOnlineViewController::~ChargeOnlineViewController()
{
    // The observer was registered under this object in viewDidLoad and is taken out under the same
    // key, so the centre keeps no entry for a destroyed screen.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ChargeOnlineViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));

    _mobileTextField = new ui::TextField(ui::Rect(), view());
    _mobileTextField->setBackgroundColor(ui::Color::whiteColor());
    _mobileTextField->setFont(ui::Font::system(15));
    _mobileTextField->setPlaceholder(kPlaceholder);
    _mobileTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _mobileTextField->setDelegate(this);
    UITextFieldCategory::setLeftPadding(_mobileTextField, kOnlineInset);

    // The closures below share this weak pointer and test it first, since a button, gesture or
    // notification may fire when the screen has gone.
    QPointer<ChargeOnlineViewController> self(this);
    _sendButton = new ui::Button(ui::Button::Type::Custom, view());
    _sendButton->setTitle(kSendTitle);
    _sendButton->setTitleColor(ui::Color::whiteColor());
    _sendButton->titleLabel()->setFont(ui::Font::system(16));
    _sendButton->setBackgroundColor(ui::Color::rgb(252, 126, 35));
    _sendButton->setCornerRadius(3);
    _sendButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->sendAction(sender);
        },
        ui::Control::kTouchUpInside);

    // Registered without a sender to filter by, which is why the handler compares the sender
    // itself.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextField::kTextDidChangeNotification), nullptr,
        [self](const sys::Notification &note) {
            // Every field's changes are posted; the sender is the field itself.
            if (self && note.sender == static_cast<const void *>(self->_mobileTextField.data()))
                self->textFiledEditChanged(self->_mobileTextField);
        });
    // The number pad has no return key, so a tap on the view is the way to close it.
    auto *tap = new ui::TapGesture(view());
    // Lets the touch go on to the view under it, so a tap on the send button still sends while
    // also closing the keyboard.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [self](ui::GestureRecognizer *) {
        if (self)
            self->hiddenKeyboard();
    });
    view()->addGestureRecognizer(tap);
    // Comes last, when the delegate and the length limit are in place, so the keyboard opens on a
    // field that is ready for input.
    _mobileTextField->becomeFirstResponder();
}

void ChargeOnlineViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    if (_mobileTextField)
        _mobileTextField->setFrame(ui::Rect(0, kOnlineInset, width, kOnlineFieldHeight));
    // The top is 2 * 15 + 45 + 15 = 90 points; at width 375 the button is 345 wide.
    if (_sendButton)
        _sendButton->setFrame(ui::Rect(kOnlineInset, 2 * kOnlineInset + kOnlineFieldHeight + 15,
            width - 2 * kOnlineInset, kOnlineButtonHeight));
}

void ChargeOnlineViewController::textFiledEditChanged(ui::TextField *field)
{
    // Runs after a change, so typed and pasted text go through the same limit of 11.
    UITextFieldCategory::limitMaxNum(field, kMobileLength, true);
}

void ChargeOnlineViewController::hiddenKeyboard()
{
    view()->endEditing(true);
}

void ChargeOnlineViewController::sendAction(QObject *)
{
    // Sent as typed: the server judges the number (an empty one included).
    const QString mobile = _mobileTextField ? _mobileTextField->text() : QString();
    ProgressHUDSimple::showWindowLoading(kSending);
    QPointer<ChargeOnlineViewController> self(this);
    // No context object: the window's spinner is closed even when the screen has gone.
    APIInstitutionWrapper::baoMingSendSmsPayWithMobile(
        mobile, _signupPurchaseId,
        [self](const HTTPRequestPtr &, const sys::Value &) {
            // Both outcomes close the spinner before they look at the screen, because it lies on
            // the window and would otherwise outlive it.
            ProgressHUDSimple::closeOnWindow();
            if (!self)
                return;
            // Going back waits for the message to hide, so the user sees the result first. If
            // returnTo finds no way back, this screen stays open.
            ProgressHUDSimple::showMessageThenHide(kSent, self->view(), self, [self] {
                ChargeViewController::returnTo(self, self->_controller, self->_finishAction);
            });
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::closeOnWindow();
            if (self)
                ProgressHUDSimple::showMessageThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        nullptr);
}
