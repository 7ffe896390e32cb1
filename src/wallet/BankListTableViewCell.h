// Table rows of the card binding: a bank of the bank list, a titled input of the card form and
// the form's bind button.
#pragma once

#include "kit/ZQBGButton.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

#include <QPointer>

// A bank: its logo and name.
class BankListTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("BankListTableViewCell");

    BankListTableViewCell();

    ui::ImageView *bankImageView() const { return _bankImageView; }
    ui::Label *bankNameLabel() const { return _bankNameLabel; }

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _bankImageView;
    QPointer<ui::Label> _bankNameLabel;
};

// A title and a text field in a framed box that greys while the row is highlighted.
class BankInputTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("BankInputTableViewCell");

    BankInputTableViewCell();

    ui::Label *titleLabel() const { return _titleLabel; }
    ui::TextField *textField() const { return _textField; }
    ui::View *bgView() const { return _bgView; }

    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::View> _bgView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::TextField> _textField;
};

class BankButtonTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("BankButtonTableViewCell");

    BankButtonTableViewCell();

    ZQBGButton *button() const { return _button; }

protected:
    void layoutSubviews() override;

private:
    QPointer<ZQBGButton> _button;
};
