// The study-coin checkout's footer: the main pay button above the customer-service call
// button; the table that shows it titles the pay button and attaches both actions.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Button;
}

class ZQPStudyCoinPayFooterView : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static inline const QString kPayTitle = QStringLiteral("立即支付");
    static constexpr double kZQPStudyCoinFooterHeight = 139;

    // Across the screen, 139 points high.
    ZQPStudyCoinPayFooterView();

    ui::Button *callButton() const { return _callButton; }
    ui::Button *purchaseBtn() const { return _purchaseBtn; }

private:
    ui::Button *_callButton = nullptr;
    ui::Button *_purchaseBtn = nullptr;
};
