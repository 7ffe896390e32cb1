// A box of six cells showing one dot per digit typed into its hidden number-pad field; the
// owner gets the password when the sixth digit is typed or return is pressed.
#pragma once

#include "ui/TextField.h"
#include "ui/View.h"

#include <QList>

#include <functional>

class ZQPayPasswordView : public ui::View, private ui::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr int kLength = 6;
    static constexpr int kDotTag = 1000;

    explicit ZQPayPasswordView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQPayPasswordView() override;

    std::function<void(const QString &)> completeHandle() const { return _completeHandle; }
    void setCompleteHandle(std::function<void(const QString &)> handle)
    {
        _completeHandle = std::move(handle);
    }
    ui::TextField *textField() const { return _textField; }
    // The six cells, in order (each holds its dot under kDotTag).
    QList<ui::View *> passwordIndicatorArrary() const;

    // Gives the hidden field the keyboard; answers the field's result.
    bool becomeFirstResponder();
    // Fills the first `count` dots.
    void setDotWithCount(int count);

private:
    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;
    bool textFieldShouldReturn(ui::TextField *field) override;
    void valueChanged();
    void complete();

    std::function<void(const QString &)> _completeHandle;
    ui::TextField *_textField = nullptr;
    QList<QPointer<ui::View>> _cells;
};
