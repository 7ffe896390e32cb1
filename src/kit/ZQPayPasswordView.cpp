/*
 * Collects digits in an invisible text field and mirrors only their number in a row of dots. An
 * edit first passes shouldChangeCharactersInRange, which refuses text longer than kLength, and
 * then valueChanged, which updates the dots and completes at full length. The return key completes
 * as well, whatever has been typed so far.
 */
#include "kit/ZQPayPasswordView.h"

#include "framework/UIViewBorders.h"

#include "ui/TextEditing.h"

namespace {

const ui::Color kZQPayPasswordLine = ui::Color::rgb(221, 221, 221);

}  // namespace

ZQPayPasswordView::ZQPayPasswordView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBorderWidth(1);
    setBorderColor(kZQPayPasswordLine);
    setCornerRadius(4);
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::whiteColor());

    // The field takes the keys but never shows: the cells over it show only the dots.
    _textField = new ui::TextField(bounds(), this);
    _textField->setDelegate(this);
    _textField->setAutocapitalizationType(ui::AutocapitalizationType::None);
    _textField->setKeyboardType(ui::KeyboardType::NumberPad);
    _textField->setTextColor(ui::Color::clear());
    _textField->setAlpha(0);
    _textField->setTintColor(ui::Color::clear());
    _textField->addTarget(
        this, [this](ui::Control *) { valueChanged(); }, ui::Control::kEditingChanged);

    // Cells are sized once, from the frame given at construction: 300 wide gives cells of 50, each
    // with its 10-point dot starting 20 in.
    const double w = width() / kLength;
    for (int i = 0; i < kLength; ++i) {
        auto *cell = new ui::View(ui::Rect(i * w, 0, w, height()), this);
        cell->setUserInteractionEnabled(false);
        UIViewBorders::addRightBorderWithWidth(cell, 0.5, kZQPayPasswordLine);
        auto *dot = new ui::View(ui::Rect((w - 10) / 2, (height() - 10) / 2, 10, 10), cell);
        dot->setCornerRadius(5);
        dot->setClipsToBounds(true);
        dot->setTag(kDotTag);
        dot->setBackgroundColor(ui::Color::clear());
        _cells.append(cell);
    }
}

ZQPayPasswordView::~ZQPayPasswordView()
{
    // The field can outlive this body, so it drops its pointer to this object first.
    _textField->setDelegate(nullptr);
}

QList<ui::View *> ZQPayPasswordView::passwordIndicatorArrary() const
{
    QList<ui::View *> cells;
    // The list holds QPointers, so a destroyed cell comes out as null and the others keep their
    // positions.
    for (const auto &cell : _cells)
        cells.append(cell.data());
    return cells;
}

bool ZQPayPasswordView::becomeFirstResponder()
{
    return _textField->becomeFirstResponder();
}

void ZQPayPasswordView::setDotWithCount(int count)
{
    for (int i = 0; i < _cells.size(); ++i) {
        if (!_cells[i])
            continue;
        if (ui::View *dot = _cells[i]->viewWithTag(kDotTag))
            dot->setBackgroundColor(i < count ? ui::Color::rgb(157, 157, 157) : ui::Color::clear());
    }
}

bool ZQPayPasswordView::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    if (replacement == QLatin1String("\n")) {
        complete();
        return true;
    }
    // Judges the text as it would be after the edit, so pasting and replacing a selection work: in
    // "12345", two characters replaced by three make six and pass, while two more typed at the end
    // make seven and are refused.
    const QString after = field->text().replace(range.location, range.length, replacement);
    return after.size() <= kLength;
}

bool ZQPayPasswordView::textFieldShouldReturn(ui::TextField *)
{
    // The return key of a one-line field arrives here rather than as a typed line break.
    complete();
    return false;
}

void ZQPayPasswordView::valueChanged()
{
    const QString text = _textField->text();
    setDotWithCount(int(text.size()));
    // Deleting the last digit and typing another completes again.
    if (text.size() == kLength)
        complete();
}

void ZQPayPasswordView::complete()
{
    // After the return key the text can be shorter than kLength, so the handle has to check it.
    // The text stays in the field.
    if (_completeHandle)
        _completeHandle(_textField->text());
}
