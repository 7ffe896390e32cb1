// A row of the received recommended-students list: it holds one received-order card for its
// whole life and refills it per order.
#pragma once

#include "leads/QMOrderInfoModel.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class QMReceivedOrderView;

class QMBusinessTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier
        = QStringLiteral("QMBusinessTableViewCellIdentifer");

    explicit QMBusinessTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    void loadViewWithOrderInfoModel(const QMOrderInfoModelPtr &orderInfoModel);
    double cellHieghtWith(
        const QMOrderInfoModelPtr &orderInfoModel, const ui::IndexPath &indexPath);
    void prepareForReuse() override;

    QMReceivedOrderView *orderView() const { return _orderView; }

    void layoutSubviews() override;

private:
    void loadView();

    QMReceivedOrderView *_orderView = nullptr;
};
