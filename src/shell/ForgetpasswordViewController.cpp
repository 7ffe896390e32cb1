/*
 * Takes a phone number, with a country code picked from a list, and hands both to the next
 * recovery screen. The input view reports typing and the wish to pick a country to this screen,
 * its delegate; typing switches the button, and the picked country returns through the list's own
 * delegate call. Both views are made on first use, and viewDidLoad makes them before anything
 * reads them.
 */
#include "shell/ForgetpasswordViewController.h"

#include "framework/UIColorQMConstant.h"
#include "kit/ZQBGButton.h"
#include "shell/RetrievePasswordViewController.h"
#include "shell/ViewControllerManager.h"
#include "ui/NavigationController.h"

ForgetpasswordViewController::ForgetpasswordViewController(const QString &phone, QObject *parent)
    : BaseViewController(parent), _phone(phone)
{ }

ForgetpasswordViewController::~ForgetpasswordViewController() = default;

LoginPhoneInputView *ForgetpasswordViewController::inputView()
{
    if (!_inputView) {
        _inputView = new LoginPhoneInputView(ui::Rect(), view());
        _inputView->setBackgroundColor(ui::Color::whiteColor());
        _inputView->setBorderWidth(0.5);
        _inputView->setBorderColor(ui::Color::rgb(221, 221, 221));
        _inputView->setIsShowResetCodeBtn(false);
        _inputView->setDelegate(this);
    }
    return _inputView;
}

ZQBGButton *ForgetpasswordViewController::verifyButton()
{
    if (!_verifyButton) {
        _verifyButton = new ZQBGButton(ui::Rect(), UIColorQMConstant::zq_orange_800(), view());
        _verifyButton->setTitle(kVerifyTitle);
        _verifyButton->setCornerRadius(3);
        _verifyButton->setClipsToBounds(true);
        _verifyButton->addTarget(
            this, [this](ui::Control *) { verifyCode(); }, ui::Control::kTouchUpInside);
    }
    return _verifyButton;
}

void ForgetpasswordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    // Both views exist before the number is filled in, because textChangeWithView uses the button
    // without a check and setting the text may report a change.
    inputView();
    verifyButton();
    if (!_phone.isEmpty())
        _inputView->setText(_phone);
    // Sets the starting state for both cases: with no number passed in, the button stays off until
    // something is typed.
    _verifyButton->setEnabled(!_inputView->text().isEmpty());
    viewDidLayoutSubviews();
}

// Does nothing until viewDidLoad has made both views. The field ends 64 points below the guide and
// the button starts at 80, a gap of 16.
void ForgetpasswordViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (!_inputView || !_verifyButton)
        return;
    const double width = view()->bounds().width();
    const double top = topLayoutGuide();
    _inputView->setFrame(ui::Rect(15, top + 20, width - 30, 44));
    _verifyButton->setFrame(ui::Rect(15, top + 80, width - 30, 41));
}

// Stores the edited number first, so phone() gives what was sent on. The text is not checked here;
// the button is merely off while it is empty.
void ForgetpasswordViewController::verifyCode()
{
    _phone = _inputView->text();
    auto *next = new RetrievePasswordViewController(_phone);
    // The code goes to the number in the country the user picked.
    next->setCountryCode(_inputView->countryText());
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(next, true);
}

void ForgetpasswordViewController::pushToCountryPhoneWithView(LoginPhoneInputView *)
{
    openCountryList();
}

void ForgetpasswordViewController::textChangeWithView(LoginPhoneInputView *view)
{
    _verifyButton->setEnabled(!view->text().isEmpty());
}

// Uses the first entry alone, the calling code; a null or empty array leaves the present code as
// it is.
void ForgetpasswordViewController::changeTheCountryNumberLabel(const sys::ArrayPtr &array)
{
    if (array && array->count() > 0)
        _inputView->setCountryText(array->at(0).toString());
}

void ForgetpasswordViewController::openCountryList()
{
    CountryMobileViewController::pushOn(navigationController(), this);
}

// Repacks the strings and calls the array overload, so this does not call itself: from "86", "0",
// "CN" the field gets "86".
void ForgetpasswordViewController::changeTheCountryNumberLabel(const QStringList &country)
{
    sys::ArrayPtr array = sys::Array::create();
    for (const QString &value : country)
        array->append(value);
    changeTheCountryNumberLabel(array);
}
