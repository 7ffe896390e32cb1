/*
 * Swaps a text field's keyboard for a date picker, a plain picker or a chosen keyboard kind. The
 * pickers and the bar are made on first use and move in and out of the field's two input slots,
 * which own whatever they hold; views outside the slots remain this field's to delete. The bar's
 * buttons lead to finishEdit and cancelEdit, which end the editing and run the screen's callbacks.
 */
#include "framework/ZQTextFieldView.h"

#include "sys/DateTime.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/Screen.h"
#include "ui/Toolbar.h"

ZQTextFieldView::ZQTextFieldView(const ui::Rect &frame, ui::View *superview)
    : ui::TextField(frame, superview)
{
    setClearButtonMode(ViewMode::WhileEditing);
}

ZQTextFieldView::~ZQTextFieldView()
{
    // Runs while the input slots can still be asked what they hold, which decides who deletes each
    // view.
    releaseUnownedViews();
    if (_doneButton) {
        _doneButton->removeFromSuperview();
        // The field deletes the button given to setDoneButton, so that call passes ownership; the
        // weak pointer covers a button that went earlier.
        delete _doneButton.data();
    }
}

void ZQTextFieldView::releaseUnownedViews()
{
    // What the input slots hold goes with the field's editing state; the rest is ours.
    if (_datePicker && inputView() != _datePicker)
        delete _datePicker.data();
    if (_pickerView && inputView() != _pickerView)
        delete _pickerView.data();
    if (_toolBar && inputAccessoryView() != _toolBar)
        delete _toolBar.data();
}

void ZQTextFieldView::setType(int type)
{
    _type = type;
    // The field's own kinds are tested before the keyboard range, so 1, 2 and 3 are not read as
    // keyboard type numbers.
    if (type == kTypeDatePicker || type == kTypePicker) {
        const bool date = type == kTypeDatePicker;
        ui::View *input = date ? static_cast<ui::View *>(datePicker()) : pickerView();
        ui::Toolbar *bar = date ? toolBar() : toolBarOutCalcel();
        // The slots delete what they replace; the views not shown now stay this field's.
        if (inputView() == _datePicker || inputView() == _pickerView)
            takeInputView();
        // There is one bar for both kinds, so going from date to picker takes the bar out and puts
        // the same one back; without the take, the slot would delete the bar about to be set.
        if (inputAccessoryView() == _toolBar)
            takeInputAccessoryView();
        setInputView(input);
        setInputAccessoryView(bar);
        setClearButtonMode(ViewMode::Never);
        return;
    }
    // The platform keyboard: no input view, no bar.
    if (ui::View *input = inputView()) {
        // The field's own picker is only taken out, ready for a later setType; a foreign input
        // view is dropped by setting null.
        if (input == _datePicker || input == _pickerView)
            takeInputView();
        else
            setInputView(nullptr);
    }
    if (ui::View *bar = inputAccessoryView()) {
        if (bar == _toolBar)
            takeInputAccessoryView();
        else
            setInputAccessoryView(nullptr);
    }
    if (type == kTypeNumberPad)
        setKeyboardType(ui::KeyboardType::NumberPad);
    else if (type >= 0 && type <= int(ui::KeyboardType::WebSearch))
        setKeyboardType(ui::KeyboardType(type));
    else
        setKeyboardType(ui::KeyboardType::Default);
}

ui::DatePicker *ZQTextFieldView::datePicker()
{
    if (!_datePicker) {
        _datePicker = new ui::DatePicker(
            ui::Rect(0, 0, ui::Screen::size().width(), ui::PickerView::kDefaultHeight));
        // The mode is read only here, so setDateMode has to come before the first datePicker() or
        // setType(kTypeDatePicker) call.
        _datePicker->setDatePickerMode(_dateMode);
        _datePicker->addTarget(
            this,
            [this](ui::Control *control) { dateChanged(static_cast<ui::DatePicker *>(control)); },
            ui::Control::kValueChanged);
    }
    return _datePicker;
}

ui::PickerView *ZQTextFieldView::pickerView()
{
    if (!_pickerView)
        _pickerView = new ui::PickerView(
            ui::Rect(0, 0, ui::Screen::size().width(), ui::PickerView::kDefaultHeight));
    return _pickerView;
}

sys::DateFormatter &ZQTextFieldView::formatter()
{
    if (!_formatter) {
        _formatter = std::make_unique<sys::DateFormatter>();
        _formatter->setDateFormat(QString::fromLatin1(kDateFormat));
    }
    return *_formatter;
}

ui::Toolbar *ZQTextFieldView::makeBar(bool withCancel)
{
    const double w = ui::Screen::size().width();
    auto *bar = new ui::Toolbar(ui::Rect(0, 0, w, kBarHeight));
    QList<ui::BarButtonItem *> items;
    if (withCancel) {
        auto *cancel = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Cancel, bar);
        cancel->setAction(this, [this](ui::BarButtonItem *) { cancelEdit(); });
        items << cancel;
    }
    auto *space = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::FlexibleSpace, bar);
    // On a 320-point screen the space is 250 wide beside Cancel and Done, or 280 beside Done
    // alone.
    space->setWidth(withCancel ? w - 70 : w - 40);
    auto *done = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Done, bar);
    done->setAction(this, [this](ui::BarButtonItem *) { finishEdit(); });
    items << space << done;
    bar->setItems(items);
    return bar;
}

ui::Toolbar *ZQTextFieldView::toolBar()
{
    if (!_toolBar)
        _toolBar = makeBar(true);
    return _toolBar;
}

ui::Toolbar *ZQTextFieldView::toolBarOutCalcel()
{
    if (!_toolBar)
        _toolBar = makeBar(false);
    return _toolBar;
}

void ZQTextFieldView::setOriginDate(const std::optional<QDateTime> &date)
{
    // An empty date leaves the picker where it is and makes cancelEdit skip the restore.
    _originDate = date;
    if (_datePicker && date)
        _datePicker->setDate(*date);
}

void ZQTextFieldView::setFinishCallBack(QObject *context, Callback callback)
{
    // The context is held weakly: once it is destroyed, or when it was null from the start, the
    // callback does not run.
    _finishContext = context;
    _finishCallBack = std::move(callback);
}

void ZQTextFieldView::setCancelCallBack(QObject *context, Callback callback)
{
    _cancelContext = context;
    _cancelCallBack = std::move(callback);
}

void ZQTextFieldView::dateChanged(ui::DatePicker *picker)
{
    // The formatter is given seconds, so 1500 ms becomes 1.5; dividing by 1000.0 keeps the
    // fraction.
    if (picker)
        setText(formatter().stringFromDate(double(picker->date().toMSecsSinceEpoch()) / 1000.0));
}

void ZQTextFieldView::finishEdit()
{
    // Giving up focus can run code that deletes the field, so the members are touched afterwards
    // only if it still lives. The callback sees a field whose editing was already asked to end.
    QPointer<ZQTextFieldView> self(this);
    resignFirstResponder();
    if (self && _finishCallBack && _finishContext)
        _finishCallBack(this);
}

void ZQTextFieldView::cancelEdit()
{
    QPointer<ZQTextFieldView> self(this);
    if (_originDate && _datePicker)
        _datePicker->setDate(*_originDate);
    // The screen reads the restored date here and writes the text itself.
    if (_cancelCallBack && _cancelContext)
        _cancelCallBack(this);
    // Focus is given up last, after the callback has read the date, and only if the callback did
    // not delete the field.
    if (self)
        resignFirstResponder();
}
