// The row of masked digit boxes in which a new pay password is chosen: an invisible number field
// takes the typing, each box shows one digit as a dot, and the finished digits go to a block.
#pragma once

#include "ui/TextField.h"
#include "ui/View.h"

#include <QList>

#include <functional>

class ZQPPayPswInputView final : public ui::View, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    using TextBlock = std::function<void(const QString &text)>;

    explicit ZQPPayPswInputView(ui::View *superview = nullptr);
    ~ZQPPayPswInputView() override;

    int inputNum() const { return _inputNum; }
    // Builds the boxes the first time a positive number is set.
    void setInputNum(int inputNum);
    // Empties the field and every box, keeping the number pad up.
    void resetInput();
    // Shows the string in the boxes (on the main queue); the hidden field keeps its text.
    void setString(const QString &string);
    void setFinishBlock(TextBlock block) { _finishBlock = std::move(block); }
    void setChangeBlock(TextBlock block) { _changeBlock = std::move(block); }

    // Made on first read.
    ui::TextField *passcodeTextField();
    const QList<ui::TextField *> &textFieldArray() const { return _textFieldArray; }

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;
    bool textFieldShouldReturn(ui::TextField *field) override;

protected:
    void didMoveToWindow() override;

private:
    void showInBox(int index, const QString &text);

    int _inputNum = 0;
    TextBlock _finishBlock;
    TextBlock _changeBlock;
    ui::TextField *_passcodeTextField = nullptr;
    QList<ui::TextField *> _textFieldArray;
};
