/*
 * Lets the owner read and change one telephone number kept on the server. Once loaded, the screen
 * builds its views, opens the keyboard and asks for the current number. Each edit passes two
 * stages: shouldChangeCharactersInRange() may refuse it beforehand, and
 * telphoneTextFieldEditingChanged() then sets the save button to match the new text. Saving checks
 * the text once more, sends it, and leaves the screen after the success message. The same ZQUtil
 * check serves all three places.
 */
#include "institution/EditTelphoneViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "api/ZQUtil.h"
#include "framework/ProgressHUDSimple.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

#include <algorithm>

EditTelphoneViewController::EditTelphoneViewController(QObject *parent) : BaseViewController(parent)
{ }

void EditTelphoneViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    // The views must exist before the lines below, which use the field and the note directly.
    buildViews();
    _telphoneTextField->setTextColor(ui::Color::rgb(61, 61, 61));
    _telphoneTextField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    // The delegate judges an edit before it is applied; the target added below reacts after the
    // text has changed.
    _telphoneTextField->setDelegate(this);
    _telphoneTextField->addTarget(
        this, [this](ui::Control *) { telphoneTextFieldEditingChanged(_telphoneTextField); },
        ui::Control::kEditingChanged);
    _telphoneTextField->becomeFirstResponder();
    _introductionLabel->setTextColor(ui::Color::rgb(109, 109, 109));
    _introductionLabel->setText(kIntroduction);
    loadTelphone();
}

void EditTelphoneViewController::buildViews()
{
    _editBackgroundView = new ui::View(ui::Rect(), view());
    _editBackgroundView->setBackgroundColor(ui::Color::whiteColor());
    _worldZoneNumberLabel = new ui::Label(ui::Rect(), _editBackgroundView);
    _worldZoneNumberLabel->setFont(ui::Font::system(15));
    _worldZoneNumberLabel->setTextColor(ui::Color::rgb(61, 61, 61));
    _worldZoneNumberLabel->setText(kZoneText);
    _telphoneTextField = new ui::TextField(ui::Rect(), _editBackgroundView);
    _telphoneTextField->setFont(ui::Font::system(15));
    _introductionLabel = new ui::Label(ui::Rect(), view());
    _introductionLabel->setFont(ui::Font::system(13));
    // Zero lifts the line limit, so the note can take as many lines as the height measured in
    // viewDidLayoutSubviews().
    _introductionLabel->setNumberOfLines(0);
    _introductionLabel->setLineBreakMode(ui::LineBreak::CharWrap);
}

void EditTelphoneViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // A layout pass may come before buildViews() has run; without this return the lines below
    // would use null views.
    if (!_editBackgroundView)
        return;
    const double w = view()->bounds().width();
    _editBackgroundView->setFrame(ui::Rect(0, 15, w, 45));
    _worldZoneNumberLabel->setFrame(ui::Rect(15, 0, 60, 45));
    // At a width of 375 the field runs from 75 to 360, which leaves 15 points free on the right.
    _telphoneTextField->setFrame(ui::Rect(75, 0, w - 90, 45));
    // The note's height depends on the width, so it is measured again at each layout. At a width
    // of 375 it wraps within 345 points and starts at y = 15 + 45 + 10 = 70.
    const double noteHeight = NSStringutils::stringHeightWithFont(
        _introductionLabel->text(), _introductionLabel->font(), w - 30);
    _introductionLabel->setFrame(
        ui::Rect(15, _editBackgroundView->frame().bottom() + 10, w - 30, noteHeight));
}

void EditTelphoneViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // The button starts out enabled whatever the field holds at this moment, which is one reason
    // why saveTelphoneNumber() has to check the number itself.
    showSaveButton(true);
}

ui::Button *EditTelphoneViewController::saveButton()
{
    ui::BarButtonItem *item = navigationItem()->rightBarButtonItem();
    return item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
}

void EditTelphoneViewController::showSaveButton(bool enabled)
{
    if (enabled)
        setRightString([this](QObject *sender) { saveTelphoneNumber(sender); }, kSaveTitle);
    else
        setUnEnbaleRightString(kSaveTitle);
}

void EditTelphoneViewController::loadTelphone()
{
    APIInstitutionWrapper::getServiceTelphoneWithParam(
        sys::Dictionary::create({{kOptTypeKey, kReadOptType}}),
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            // An answer without the number leaves the field empty.
            _telphoneTextField->setText(data[kMobileKey].toString(QStringLiteral("")));
        },
        [this](const HTTPRequestPtr &, const sys::Error &) {
            ProgressHUDSimple::showErrorThenHide(kLoadFailedText, view(), this);
        },
        this);
}

// The check also sees half-typed numbers, so it has to accept them: a rule that demanded a
// complete number would refuse the first digit.
bool EditTelphoneViewController::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    // The whole resulting text is checked, so a pasted value with one stray character is
    // refused as a whole.
    QString result = field->text();
    // Both ends of the range are clamped to the text. With 7 characters, location 5 and length 10
    // become 5 and 2, so replace() stays within the string.
    const int location = std::clamp(range.location, 0, int(result.length()));
    const int length = std::clamp(range.length, 0, int(result.length()) - location);
    result.replace(location, length, replacement);
    return ZQUtil::validatePhoneNumber(result);
}

void EditTelphoneViewController::telphoneTextFieldEditingChanged(ui::TextField *field)
{
    showSaveButton(ZQUtil::validatePhoneNumber(field->text()));
}

void EditTelphoneViewController::saveTelphoneNumber(QObject *)
{
    const QString number = _telphoneTextField->text();
    if (!ZQUtil::validatePhoneNumber(number)) {
        ProgressHUDSimple::showErrorThenHide(kInvalidText, view(), this);
        return;
    }
    APIInstitutionWrapper::setServiceTelphoneWithParam(
        sys::Dictionary::create({{kOptTypeKey, kWriteOptType}, {kMobileKey, number}}),
        [this](const HTTPRequestPtr &, const sys::Value &) {
            // The screen is popped only when the message has gone, and by then it may have left
            // its navigation controller, hence the test for null.
            ProgressHUDSimple::showSuccessThenHide(kSavedText, view(), this, [this] {
                if (ui::NavigationController *nav = navigationController())
                    nav->popViewController(true);
            });
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            // After a failure the screen stays open with the typed number, so the owner can try
            // again.
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}
