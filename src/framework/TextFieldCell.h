// The row of the form screens that take a typed or picked value: a label on the left, a text
// field (which can take its value from a date or list picker) and a label on the right.
#pragma once

#include "ui/TableView.h"
#include "ui/layout/LayoutConstraint.h"

#include <QPointer>

class ZQTextFieldView;

namespace ui {
class Label;
}  // namespace ui

class TextFieldCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("TextFieldCell");
    static constexpr double kMargin = 15;
    static constexpr double kLeftLabelWidth = 90;
    // The field's trailing space while the right label shows; a screen that hides the label
    // sets the constraint's offset to widen the field.
    static constexpr double kFieldTrailingSpace = 60;

    explicit TextFieldCell(const QString &reuseIdentifier = kNibName);
    // Registers the row with nibLoader under its name; again changes nothing.
    static void registerNib();

    ZQTextFieldView *textField() const { return _textField; }
    ui::Label *leftLbl() const { return _leftLbl; }
    ui::Label *rightLbl() const { return _rightLbl; }
    // The distance from the field's trailing edge to the row's (the constraint's offset is
    // its negative, as the row's trailing edge is the reference).
    ui::layout::ConstraintPtr textFieldTrailingSpace() const { return _textFieldTrailingSpace; }

private:
    QPointer<ZQTextFieldView> _textField;
    QPointer<ui::Label> _leftLbl;
    QPointer<ui::Label> _rightLbl;
    ui::layout::ConstraintPtr _textFieldTrailingSpace;
};
