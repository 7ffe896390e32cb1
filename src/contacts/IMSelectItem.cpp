/*
 * Lays out a round marker and a text side by side and switches the marker between its plain and
 * chosen looks. A tap only informs the delegate; the look changes when someone calls
 * setItemSelectState, which lets the owner keep a single item chosen.
 */
#include "contacts/IMSelectItem.h"

#include "contacts/IMBoxPresenter.h"

#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"

namespace {

// An inset of 5 on both sides of a 10 point dot fills the 20 point marker, so the dot sits
// centred.
constexpr double kSelectDotInset = 5;
constexpr double kSelectDotSize = 10;
constexpr double kSelectTextGap = 30;
constexpr double kSelectTextFontSize = 14;

}  // namespace

IMSelectItem::IMSelectItem(const ui::Rect &frame, const QString &content, ui::View *superview)
    : ui::View(frame, superview)
{
    const double w = frame.width();
    _bCView = new ui::View(ui::Rect(w / 6, 0, kMarkerSize, kMarkerSize), this);
    _bCView->setBackgroundColor(ui::Color::clear());
    _bCView->setBorderColor(IMBoxPresenter::systemGray());
    _bCView->setBorderWidth(IMBoxPresenter::kLineWidth);
    _bCView->setCornerRadius(kMarkerSize / 2);
    _bCView->setClipsToBounds(true);
    auto *tap = new ui::TapGesture(_bCView);
    tap->addTarget(this,
        [this](ui::GestureRecognizer *g) { bCViewPressed(static_cast<ui::TapGesture *>(g)); });
    _bCView->addGestureRecognizer(tap);

    _sCView = new ui::View(
        ui::Rect(kSelectDotInset, kSelectDotInset, kSelectDotSize, kSelectDotSize), _bCView);
    _sCView->setBackgroundColor(IMBoxPresenter::systemOrange());
    _sCView->setCornerRadius(kSelectDotSize / 2);
    _sCView->setHidden(true);

    // At a width of 300 the marker spans 50 to 70 and the text 80 to 250, which leaves a sixth of
    // the width free on each side.
    _contenrtLabel = new ui::Label(
        ui::Rect(w / 6 + kSelectTextGap, 0, 2 * w / 3 - kSelectTextGap, kMarkerSize), this);
    _contenrtLabel->setFont(ui::Font::system(kSelectTextFontSize));
    _contenrtLabel->setTextColor(ui::Color::black());
    _contenrtLabel->setTextAlignment(ui::TextAlignment::Left);
    _contenrtLabel->setText(content);
}

void IMSelectItem::setItemSelectState(bool selected)
{
    // The field starts false and the constructor draws the plain look, so skipping equal states
    // never leaves the look out of step.
    if (_selectState == selected)
        return;
    _selectState = selected;
    _bCView->setBorderColor(
        selected ? IMBoxPresenter::systemOrange() : IMBoxPresenter::systemGray());
    _sCView->setHidden(!selected);
}

void IMSelectItem::bCViewPressed(ui::TapGesture *gesture)
{
    Q_UNUSED(gesture);
    if (IMSelectItemDelegate *d = delegate())
        d->userHitItem(this);
}
