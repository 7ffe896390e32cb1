// The header of the card form's field section: the notice that the data is encrypted and, in
// view only when the header is tall enough (a credit card), where the expiry and the security
// code sit on a card.
#pragma once

#include "ui/View.h"

namespace ui {
class Label;
}

class ZQPAddBankCardHeaderView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kNoticeText
        = QStringLiteral("以上信息经过加密处理，仅用于银行验证");
    // The header's height for a credit card (with the card pictures) and a debit card.
    static constexpr double kCreditHeight = 65;
    static constexpr double kDebitHeight = 33;

    explicit ZQPAddBankCardHeaderView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ui::Label *noticeLabel() const { return _noticeLabel; }

private:
    ui::Label *_noticeLabel = nullptr;
};
