// The review list's row: a thin shell around the review's drawing, as high as heightWithData.
#pragma once

#include "institution/BaseCommentListCellContentView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class BaseCommentListTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("BaseCommentListTableViewCell");

    explicit BaseCommentListTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    static double heightWithData(const CommentModelPtr &data);

    BaseCommentListCellContentView *cellContentView() const { return _cellContentView; }
    CommentModelPtr data() const { return _data; }
    // A null model is ignored.
    void setData(const CommentModelPtr &data);
    CommentTableViewCellDelegate *commentDelegate() const { return _commentDelegate; }
    // A null delegate is not kept here but still reaches the drawing.
    void setCommentDelegate(CommentTableViewCellDelegate *delegate);
    bool isNeedLine() const { return _isNeedLine; }
    void setIsNeedLine(bool on);
    const QList<ui::ImageView *> &photoViews() const { return _cellContentView->photoViews(); }

    void layoutSubviews() override;

private:
    BaseCommentListCellContentView *_cellContentView = nullptr;
    CommentModelPtr _data;
    CommentTableViewCellDelegate *_commentDelegate = nullptr;
    bool _isNeedLine = false;
};
