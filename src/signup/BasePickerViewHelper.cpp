/*
 * Turns a list handed in by a screen into the one-column contents of a picker panel and sends the
 * user's choice back. reloadWithList stores the list and title, then makes the panel ask for its
 * rows again, and the delegate methods answer from what was stored. Two static helpers translate
 * between items and rows: one finds an item's row, the other gives its text. When the panel
 * reports OK or cancel, the matching callback runs if one is set.
 */
#include "signup/BasePickerViewHelper.h"

#include "framework/ZQParamsObject.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

BasePickerViewHelper::BasePickerViewHelper(QObject *parent) : QObject(parent) { }

void BasePickerViewHelper::setPickerView(ZQPickerViewBlock *pickerView)
{
    _pickerView = pickerView;
    if (pickerView)
        pickerView->setDelegate(this);
}

void BasePickerViewHelper::reloadWithList(
    const sys::ArrayPtr &list, const QString &title, const sys::Value &current)
{
    // Stored before the panel is checked, so the list and title are kept even when there is no
    // panel yet. setPickerView does not reload by itself.
    _list = list;
    _title = title;
    if (!_pickerView)
        return;
    // The reload comes before the selection because the row is counted in the new list. With A, B,
    // C and current B the wheel goes to row 1; an absent item gives -1, which std::max turns into
    // row 0.
    _pickerView->reloadAllComponents();
    _pickerView->pickerView()->selectRow(std::max(0, rowOfItem(list, current)), 0, false);
}

int BasePickerViewHelper::rowOfItem(const sys::ArrayPtr &list, const sys::Value &item)
{
    if (!list)
        return -1;
    // Lists are made afresh for each showing, so a holder is matched by its id, not itself.
    const auto params = std::dynamic_pointer_cast<ZQParamsObject>(item.object());
    for (qint64 i = 0; i < list->count(); ++i) {
        const sys::Value row = list->at(i);
        // A text matches a text and a holder matches a holder, so a text does not match a holder
        // of the same name. Among duplicates the first row wins.
        if (item.isString() && row.isString() && row.toString() == item.toString())
            return int(i);
        const auto rowParams = std::dynamic_pointer_cast<ZQParamsObject>(row.object());
        if (params && rowParams && rowParams->ID() == params->ID())
            return int(i);
    }
    return -1;
}

QString BasePickerViewHelper::titleOfItem(const sys::Value &item)
{
    if (item.isString())
        return item.toString();
    if (const auto params = std::dynamic_pointer_cast<ZQParamsObject>(item.object()))
        return params->name();
    return QString("");
}

QString BasePickerViewHelper::titleForComponent(int)
{
    return _title.isNull() ? QString("") : _title;
}

int BasePickerViewHelper::numberOfComponentsInPickerView(ui::PickerView *)
{
    return 1;
}

int BasePickerViewHelper::numberOfRowsInComponent(ui::PickerView *, int)
{
    // The extra row of an empty or null list has no item behind it, which is why titleForRow and
    // onOk test against the real count and not this one.
    return _list && _list->count() > 0 ? int(_list->count()) : 1;
}

double BasePickerViewHelper::rowHeightForComponent(ui::PickerView *, int)
{
    return kRowHeight;
}

double BasePickerViewHelper::widthForComponent(ui::PickerView *, int)
{
    return ui::Screen::size().width();
}

QString BasePickerViewHelper::titleForRow(ui::PickerView *, int row, int)
{
    if (!_list || row < 0 || row >= _list->count())
        return QString("");
    return titleOfItem(_list->at(row));
}

ui::View *BasePickerViewHelper::viewForRow(
    ui::PickerView *picker, int row, int component, ui::View *)
{
    const ZQPickerViewBlock::Appearance &look = ZQPickerViewBlock::appearance();
    // A new label is built per call and the view offered for reuse is ignored.
    auto *label = new ui::Label(ui::Rect(0, 0, widthForComponent(picker, component), kRowHeight));
    label->setText(titleForRow(picker, row, component));
    label->setTextColor(_pickerView ? _pickerView->textColor() : look.textColor);
    label->setFont(_pickerView ? _pickerView->textFont() : look.textFont);
    // Alignment is a number here: 1 is centre, 2 is right, and other values fall to left.
    const int alignment = _pickerView ? _pickerView->textAlignment() : look.textAlignment;
    label->setTextAlignment(alignment == 1 ? ui::TextAlignment::Center
            : alignment == 2               ? ui::TextAlignment::Right
                                           : ui::TextAlignment::Left);
    return label;
}

void BasePickerViewHelper::onOk(ui::PickerView *picker)
{
    if (!_list || _list->count() == 0 || !_okCallback || !picker)
        return;
    // Read at the moment of OK and checked against the list held now, so a row outside it ends
    // without a callback.
    const int row = picker->selectedRowInComponent(0);
    if (row < 0 || row >= _list->count())
        return;
    _okCallback(_pickerView, _list->at(row));
}

void BasePickerViewHelper::onCancel(ui::PickerView *)
{
    if (_cancelCallback)
        _cancelCallback(_pickerView);
}
