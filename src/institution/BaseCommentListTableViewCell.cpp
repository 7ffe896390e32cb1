/*
 * Wraps the review view in a table cell, passing the review, delegate and line flag on to it and
 * sizing it with the same height calculation the table uses for the row.
 */
#include "institution/BaseCommentListTableViewCell.h"

BaseCommentListTableViewCell::BaseCommentListTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    _cellContentView
        = new BaseCommentListCellContentView(ui::Rect(0, 0, width(), height()), contentView());
    _cellContentView->setBackgroundColor(ui::Color::whiteColor());
    _cellContentView->setClipsToBounds(true);
}

double BaseCommentListTableViewCell::heightWithData(const CommentModelPtr &data)
{
    return BaseCommentListCellContentView::heightWithData(data);
}

void BaseCommentListTableViewCell::setData(const CommentModelPtr &data)
{
    // The cell's copy feeds the height in layoutSubviews, so it must keep the last real review,
    // just as the inner view does.
    if (data)
        _data = data;
    _cellContentView->setData(data);
    setNeedsLayout();
}

void BaseCommentListTableViewCell::setCommentDelegate(CommentTableViewCellDelegate *delegate)
{
    if (delegate)
        _commentDelegate = delegate;
    _cellContentView->setCommentDelegate(delegate);
}

void BaseCommentListTableViewCell::setIsNeedLine(bool on)
{
    _isNeedLine = on;
    _cellContentView->setIsNeedLine(on);
}

void BaseCommentListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The height comes from the review and not from the cell, so the inner view's bottom line sits
    // at the end of the content. Before the first review the height is 0.
    _cellContentView->setFrame(ui::Rect(0, 0, width(), heightWithData(_data)));
}
