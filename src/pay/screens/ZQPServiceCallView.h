// The checkout's footer with one button offering the customer-service telephone; the table
// that shows it attaches the dialling.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Button;
}

class ZQPServiceCallView : public ui::TableViewHeaderFooterView {
    Q_OBJECT
public:
    static inline const QString kCallPrompt = QStringLiteral("支付有问题？拨打");
    // The deployment setting that holds the number.
    static constexpr const char *kCustomerServiceNumberKey = "customerServiceNumber";
    static constexpr double kZQPServiceCallHeight = 45;

    // Across the screen, 45 points high.
    ZQPServiceCallView();

    ui::Button *callButton() const { return _callButton; }

    // The number the call buttons show and dial; the empty text when none is set.
    static QString customerServiceNumber();
    // A custom button titled with the prompt in the dark text colour and the number after it in
    // the main colour.
    static ui::Button *makeCallButton(ui::View *superview);

private:
    ui::Button *_callButton = nullptr;
};
