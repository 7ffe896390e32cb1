/*
 * Wraps a received-order card in a table cell: the card is built once in the constructor, filled
 * for each order, and resized to the content view on layout.
 */
#include "leads/QMBusinessTableViewCell.h"

#include "leads/QMReceivedOrderView.h"
#include "ui/TableView.h"

QMBusinessTableViewCell::QMBusinessTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    loadView();
}

void QMBusinessTableViewCell::loadView()
{
    _orderView = new QMReceivedOrderView(contentView()->bounds(), contentView());
}

void QMBusinessTableViewCell::loadViewWithOrderInfoModel(const QMOrderInfoModelPtr &orderInfoModel)
{
    _orderView->filldataWithOrderInfoModel(orderInfoModel);
}

// The height is computed from the order alone, so the cell needn't be filled or laid out first.
double QMBusinessTableViewCell::cellHieghtWith(
    const QMOrderInfoModelPtr &orderInfoModel, const ui::IndexPath &indexPath)
{
    return QMReceivedOrderView::viewHieghtWith(orderInfoModel, indexPath);
}

void QMBusinessTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    // Clears the previous order's values before the next fill.
    _orderView->resetAllViewValue();
}

void QMBusinessTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    _orderView->setFrame(contentView()->bounds());
}
