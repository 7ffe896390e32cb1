// The footer of "学币充值": the total of the chosen package, the payment notice and "立即支付".
#pragma once

#include "ui/CollectionView.h"
#include "ui/Text.h"

#include <QPointer>

namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPRechargeStudyCoinCollectionFooterView final : public ui::CollectionReusableView {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("FooterView");
    static inline const QString kPurchaseTitle = QStringLiteral("立即支付");

    explicit ZQPRechargeStudyCoinCollectionFooterView(
        const QString &reuseIdentifier = kReuseIdentifier);

    ui::Label *sumPriceLabel() const { return _sumPriceLabel; }
    ui::Label *descriptionLabel() const { return _descriptionLabel; }
    ui::Button *purchaseBtn() const { return _purchaseBtn; }

    void setPayMoney(const QString &money, const QString &coin);
    void setExplain(const QString &explain);

    static ui::ParagraphStyle paragraphStyle();
    // The notice's height within the screen's width less the margins, plus the total line,
    // the gaps and the button (123 points).
    static double footerViewHeightWithDescription(const QString &description);

    void layoutSubviews() override;

private:
    QPointer<ui::Label> _sumPriceLabel;
    QPointer<ui::Label> _descriptionLabel;
    QPointer<ui::Button> _purchaseBtn;
};
