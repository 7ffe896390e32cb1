// The card form's footer: the agreement tick with "《用户协议》", "立即支付" and the service call
// line.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPBankInfoFooterView final : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static constexpr double kHeight = 155;
    static inline const QString kPayTitle = QStringLiteral("立即支付");

    // Across the screen, 155 points high, with its content.
    ZQPBankInfoFooterView();

    ui::Button *agressButton() const { return _agressButton; }
    ui::Label *agreeLabel() const { return _agreeLabel; }
    ui::Button *protocolButton() const { return _protocolButton; }
    ui::Button *payButton() const { return _payButton; }
    ui::Button *callButton() const { return _callButton; }

private:
    ui::Button *_agressButton = nullptr;
    ui::Label *_agreeLabel = nullptr;
    ui::Button *_protocolButton = nullptr;
    ui::Button *_payButton = nullptr;
    ui::Button *_callButton = nullptr;
};
