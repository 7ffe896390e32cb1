// A study-coin package tile of "学币充值": its price and the coins it gives, on two lines.
#pragma once

#include "ui/CollectionView.h"

#include <QPointer>

namespace ui {
class Label;
}

class ZQPRechargeStudyCoinCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier
        = QStringLiteral("ZQPRechargeStudyCoinCollectionViewCell");

    explicit ZQPRechargeStudyCoinCollectionViewCell(
        const QString &reuseIdentifier = kReuseIdentifier);

    ui::Label *priceLabel() const { return _priceLabel; }
    const QString &payMoney() const { return _payMoney; }
    const QString &coin() const { return _coin; }

    // Stores both strings and redraws with the current selection, so it may be called before or
    // after setSelected().
    void setAttributePrice(const QString &payMoney, const QString &coin);
    void setSelected(bool selected) override;
    void layoutSubviews() override;

private:
    void redraw();

    // Reads null once the label, a child of the content view, is destroyed.
    QPointer<ui::Label> _priceLabel;
    QString _payMoney;
    QString _coin;
    // Remembers the last setSelected() value so that redraw() can pick colours when a new price
    // arrives.
    bool _selectedLook = false;
};
