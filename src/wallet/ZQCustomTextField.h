// The quantity stepper of the SMS purchase: a number field between a minus and a plus button
// that step in hundreds, with an edit filter that keeps the quantity between 0 and 999999.
// Sends the value-changed event whenever it writes a new quantity.
#pragma once

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/TextField.h"

#include <QPointer>
#include <QString>

class ZQCustomTextField final : public ui::Control, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kInitialCount = 200;
    static constexpr qint64 kMaxCount = 999999;
    static constexpr qint64 kStep = 100;
    // At or above this quantity a typed digit would make it seven digits long.
    static constexpr qint64 kInsertLimit = 100000;
    static constexpr double kWidth = 190;
    static constexpr double kHeight = 40;
    static inline const QString kTooManyText = QStringLiteral("数量过大，请分次购买");
    static inline const QString kPlaceholder = QStringLiteral("请输入数量");

    explicit ZQCustomTextField(ui::View *superview = nullptr);
    ~ZQCustomTextField() override;

    ui::TextField *textField() const { return _textField; }
    ui::Button *reduceButton() const { return _reduceButton; }
    ui::Button *addButton() const { return _addButton; }

    // The integer value of the field's text (0 when empty or not a number).
    [[nodiscard]] qint64 count() const;
    // Above kMaxCount: the toast on the window and nothing else. Otherwise the text, the
    // value-changed event and the minus button's state.
    void setCount(qint64 count);

    void reduceAction();
    void addAction();
    void textFieldTextChanged();

    // The leading digits of a text as a number, capped above kMaxCount (what the field's text
    // counts as).
    [[nodiscard]] static qint64 countOfText(const QString &text);

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;

    ui::Size sizeThatFits(const ui::Size &size) const override;
    void layoutSubviews() override;

private:
    static void showTooMany();

    QPointer<ui::TextField> _textField;
    QPointer<ui::Button> _reduceButton;
    QPointer<ui::Button> _addButton;
};
