/*
 * Lays out a small form of two text fields above a button and hands out what was typed. The button
 * carries a pointer back to the form, so whoever handles the tap can get from the button to the
 * values. The constructor creates the controls without frames, and layoutSubviews stacks them from
 * the top, each placed from the bottom edge of the one before.
 */
#include "institution/InitTaskInviteView.h"

#include "framework/UITextFieldCategory.h"
#include "framework/ZQObjectButton.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

constexpr double kInviteFormInset = 10;
constexpr double kInviteFormRowHeight = 35;

ui::TextField *initTaskInviteField(const QString &placeholder, ui::View *superview)
{
    auto *field = new ui::TextField(ui::Rect(), superview);
    field->setBorderWidth(0.5);
    field->setBorderColor(ui::Color::rgb(221, 221, 221));
    field->setFont(ui::Font::system(14));
    field->setPlaceholder(placeholder);
    UITextFieldCategory::setLeftPadding(field, kInviteFormInset);
    return field;
}

}  // namespace

InitTaskInviteView::InitTaskInviteView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    _teacherName = initTaskInviteField(kNamePlaceholder, this);
    _teacherTelphone = initTaskInviteField(kPhonePlaceholder, this);
    _teacherTelphone->setKeyboardType(ui::KeyboardType::PhonePad);
    _inviteButton = new ZQObjectButton(ui::Button::Type::Custom, this);
    // A QPointer does not own the form and turns null once the form is destroyed, so the holder
    // has to test it before use.
    _inviteButton->setObject(QPointer<InitTaskInviteView>(this));
    _inviteButton->setBackgroundColor(ui::Color::rgb(252, 126, 35));
    _inviteButton->setBorderWidth(0.5);
    _inviteButton->setBorderColor(ui::Color::rgb(221, 221, 221));
    _inviteButton->setCornerRadius(4);
    _inviteButton->setClipsToBounds(true);
    _inviteButton->setTitle(kInviteTitle);
    _teacherName->becomeFirstResponder();
}

QString InitTaskInviteView::teacherName() const
{
    // Returned as typed, neither trimmed nor checked, so an empty field gives an empty text.
    return _teacherName->text();
}

QString InitTaskInviteView::teacherPhone() const
{
    return _teacherTelphone->text();
}

void InitTaskInviteView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    _teacherName->setFrame(
        ui::Rect(kInviteFormInset, 0, width - 2 * kInviteFormInset, kInviteFormRowHeight));
    _teacherTelphone->setFrame(
        ui::Rect(kInviteFormInset, _teacherName->frame().bottom() + kInviteFormInset,
            width - 2 * kInviteFormInset, kInviteFormRowHeight));
    const double buttonWidth = width * 0.6;
    // At the default size of 248 by 125 the rows span 0 to 35, 45 to 80 and 90 to 125, filling the
    // height exactly; changing a row height or gap means changing kHeight too.
    _inviteButton->setFrame(ui::Rect((width - buttonWidth) / 2,
        _teacherTelphone->frame().bottom() + kInviteFormInset, buttonWidth, kInviteFormRowHeight));
}
