// The module's form row: a label or view on the left, a right-aligned text field and an
// optional view on the right, laid out by hand.
#pragma once

#include "ui/TableViewCell.h"

#include <QPointer>

namespace ui {
class Label;
class TextField;
}  // namespace ui

class ZQPTextFieldTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kZQPFieldHeight = 20;

    explicit ZQPTextFieldTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    // Made on first read; every read puts it on the content view as the left view.
    ui::Label *leftLabel();
    ui::TextField *textField() const { return _textField; }
    ui::View *leftView() const { return _leftView; }
    // The previous one leaves the cell; none leaves the side empty.
    void setLeftView(ui::View *view);
    ui::View *rightView() const { return _rightView; }
    void setRightView(ui::View *view);

    void layoutSubviews() override;

private:
    void replaceSideView(QPointer<ui::View> &slot, ui::View *view);

    ui::Label *_leftLabel = nullptr;
    ui::TextField *_textField = nullptr;
    QPointer<ui::View> _leftView;
    QPointer<ui::View> _rightView;
};
