// The pay password's entry box: six cells with a dot each over an invisible number field that
// takes the typing; the box hands the digits over when the sixth is typed or Return is pressed.
#pragma once

#include "ui/TextField.h"
#include "ui/View.h"

#include <QList>

#include <functional>

class ZQPPasswordView final : public ui::View, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr int kPasswordLength = 6;
    static constexpr int kDotTag = 1000;
    static constexpr double kDotSize = 10;

    using CompleteHandle = std::function<void(const QString &password)>;

    explicit ZQPPasswordView(ui::View *superview = nullptr);
    explicit ZQPPasswordView(const ui::Rect &frame, ui::View *superview = nullptr);
    ~ZQPPasswordView() override;

    // The number pad comes up for the hidden field.
    bool becomeFirstResponder();
    void setCompleteHandle(CompleteHandle handle) { _completeHandle = std::move(handle); }
    // Fills the first `count` dots and clears the rest.
    void setDotWithCount(int count);
    // Forgets the digits typed (the field and the dots); a handed-over password is not kept.
    void clearPassword();

    ui::TextField *textField() const { return _textField; }
    const QList<ui::View *> &passwordIndicatorArrary() const { return _passwordIndicatorArrary; }

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;
    bool textFieldShouldReturn(ui::TextField *field) override;

private:
    void commonInit();
    void textDidChange();
    void handOver();

    CompleteHandle _completeHandle;
    ui::TextField *_textField = nullptr;
    QList<ui::View *> _passwordIndicatorArrary;
};
