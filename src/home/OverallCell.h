// The data overview's first row: the institution's total page views, income, orders and
// reviews, each figure over its caption.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class OverallCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("OverallCell");
    // What the figures show before the data arrives.
    static inline const QString kEmptyFigure = QStringLiteral("--");

    explicit OverallCell(
        Style style = Style::Default, const QString &reuseIdentifier = kIdentifier);

    ui::Label *pvLbl() const { return _pvLbl; }
    ui::Label *totalIncomeLbl() const { return _totalIncomeLbl; }
    ui::Label *orderCountLbl() const { return _orderCountLbl; }
    ui::Label *commentLbl() const { return _commentLbl; }

    void layoutSubviews() override;

private:
    ui::Label *_pvLbl = nullptr;
    ui::Label *_totalIncomeLbl = nullptr;
    ui::Label *_orderCountLbl = nullptr;
    ui::Label *_commentLbl = nullptr;
    QList<ui::Label *> _captions;
    ui::View *_vertical = nullptr;
    ui::View *_horizontal = nullptr;
};
