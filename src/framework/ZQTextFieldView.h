// A text field whose keyboard can be a date picker or a picker with a bar of Cancel and Done
// above it, or a keyboard of a chosen kind.
#pragma once

#include "ui/DatePicker.h"
#include "ui/TextField.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace sys {
class DateFormatter;
}
namespace ui {
class Button;
class PickerView;
class Toolbar;
}  // namespace ui

class ZQTextFieldView : public ui::TextField {
    Q_OBJECT
public:
    // The edit kinds of setType: a date picker with Cancel and Done, the number pad, a picker
    // with Done; any other value is a keyboard type.
    static constexpr int kTypeDatePicker = 1;
    static constexpr int kTypeNumberPad = 2;
    static constexpr int kTypePicker = 3;
    static constexpr double kBarHeight = 44;
    static constexpr const char *kDateFormat = "yyyy-MM-dd";

    using Callback = std::function<void(ZQTextFieldView *)>;

    explicit ZQTextFieldView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQTextFieldView() override;

    int type() const { return _type; }
    void setType(int type);
    // The mode the date picker is made with.
    ui::DatePicker::Mode dateMode() const { return _dateMode; }
    void setDateMode(ui::DatePicker::Mode mode) { _dateMode = mode; }

    // Made on first use and kept for the field's life.
    ui::DatePicker *datePicker();
    ui::PickerView *pickerView();
    sys::DateFormatter &formatter();
    // The bar of the date picker (Cancel, space, Done) or, when toolBarOutCalcel came first,
    // that one: both fill the same slot, so a field has one bar.
    ui::Toolbar *toolBar();
    ui::Toolbar *toolBarOutCalcel();

    std::optional<QDateTime> originDate() const { return _originDate; }
    // Also moves the date picker to the date when it exists.
    void setOriginDate(const std::optional<QDateTime> &date);

    // Run while `context` lives.
    void setFinishCallBack(QObject *context, Callback callback);
    void setCancelCallBack(QObject *context, Callback callback);

    // Stored for the screen; the button leaves its superview when the field goes.
    ui::TextField *textField() const { return _textField; }
    void setTextField(ui::TextField *field) { _textField = field; }
    ui::Button *doneButton() const { return _doneButton; }
    void setDoneButton(ui::Button *button) { _doneButton = button; }

    // The bar and picker handlers.
    void dateChanged(ui::DatePicker *picker);
    void finishEdit();
    void cancelEdit();

private:
    ui::Toolbar *makeBar(bool withCancel);
    // The views this field made, unless the field's input slots own them now.
    void releaseUnownedViews();

    int _type = 0;
    ui::DatePicker::Mode _dateMode = ui::DatePicker::Mode::DateAndTime;
    QPointer<ui::DatePicker> _datePicker;
    QPointer<ui::PickerView> _pickerView;
    QPointer<ui::Toolbar> _toolBar;
    std::unique_ptr<sys::DateFormatter> _formatter;
    std::optional<QDateTime> _originDate;
    QPointer<QObject> _finishContext;
    Callback _finishCallBack;
    QPointer<QObject> _cancelContext;
    Callback _cancelCallBack;
    QPointer<ui::TextField> _textField;
    QPointer<ui::Button> _doneButton;
};
