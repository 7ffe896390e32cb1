// The success screen's footer for a card that can pay at once while the account has no pay
// password: the hint with its help button, then "设置支付密码" and "查看订单" side by side.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPPayResultPwdFooterView : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static constexpr double kZQPFooterHeight = 97;

    explicit ZQPPayResultPwdFooterView(const QString &reuseIdentifier = {});

    ui::Button *pwdButton() const { return _pwdButton; }
    ui::Button *pwdHelpButton() const { return _pwdHelpButton; }
    ui::Button *orderDetailButton() const { return _orderDetailButton; }
    ui::Label *hintLabel() const { return _hintLabel; }

private:
    ui::Button *_pwdButton = nullptr;
    ui::Button *_pwdHelpButton = nullptr;
    ui::Button *_orderDetailButton = nullptr;
    ui::Label *_hintLabel = nullptr;
};
