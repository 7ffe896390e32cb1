/*
 * Draws one line of text centred in its frame and, if it is marked as current, a check mark to the
 * right of the text. Text width, colour and check mark are all settled in the constructor from
 * selectState, so marking another choice takes new items. A tap gesture on the whole view ends in
 * viewPressed, which hands the item itself to its delegate.
 */
#include "contacts/IMActionSheetItem.h"

#include "contacts/IMBoxPresenter.h"

#include "framework/UILabelutils.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

// Room left beside the text: for the check mark on the current choice, margins otherwise.
constexpr double kSheetItemCurrentRoom = 90;
constexpr double kSheetItemPlainRoom = 30;
constexpr double kSheetItemHeight = 20;

}  // namespace

IMActionSheetItem::IMActionSheetItem(
    const ui::Rect &frame, const QString &content, bool selectState, ui::View *superview)
    : ui::View(frame, superview), _selectState(selectState)
{
    const double w = frame.width();
    const ui::Font font = ui::Font::system(kFontSize);
    const double room = selectState ? kSheetItemCurrentRoom : kSheetItemPlainRoom;
    // The text gets its measured width, capped so that the margins or the check mark still fit.
    // With a frame 375 wide, a long current choice is capped at 285 and spans 45 to 330, with the
    // check mark at 340 to 360. A plain choice may take 345, leaving 15 on each side.
    const double textWidth
        = std::min(double(UILabelutils::measureWidth(content, font, kSheetItemHeight)), w - room);
    _contenrtLabel
        = new ui::Label(ui::Rect((w - textWidth) / 2, 0, textWidth, kSheetItemHeight), this);
    _contenrtLabel->setFont(font);
    _contenrtLabel->setTextAlignment(ui::TextAlignment::Center);
    _contenrtLabel->setTextColor(selectState ? IMBoxPresenter::systemOrange() : ui::Color::black());
    _contenrtLabel->setText(content);
    if (selectState) {
        _flagImageView = new ui::ImageView(ui::Image::named(QStringLiteral("ic_cell_check")), this);
        _flagImageView->setFrame(
            ui::Rect(_contenrtLabel->frame().right() + kCheckGap, 0, kCheckSize, kCheckSize));
    }
    auto *tap = new ui::TapGesture(this);
    tap->addTarget(
        this, [this](ui::GestureRecognizer *g) { viewPressed(static_cast<ui::TapGesture *>(g)); });
    addGestureRecognizer(tap);
}

void IMActionSheetItem::viewPressed(ui::TapGesture *gesture)
{
    Q_UNUSED(gesture);
    // The delegate is read at the time of the tap; with none set, the tap does nothing.
    if (IMActionSheetItemDelegate *d = delegate())
        d->actionSheetHitItem(this);
}
