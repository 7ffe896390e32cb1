// A row of the statistics menu: icon, title, a subtitle of any number of lines, the arrow and a
// hairline at its foot.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The menu screen reads title() back right after setTitle() and tags the cell with the result, so
// the setter has to store the text at once instead of leaving it to the next layout pass.
class ZQDataSummaryTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    // The menu passes its own kCellIdentifier here and dequeues by the same string; a cell built
    // with the default identifier would not be found under it.
    explicit ZQDataSummaryTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    QString iconName() const { return _iconName; }
    void setIconName(const QString &iconName);
    QString title() const { return _title; }
    void setTitle(const QString &title);
    QString subTitle() const { return _subTitle; }
    void setSubTitle(const QString &subTitle);

    ui::ImageView *iconImgView() const { return _iconImgView; }
    ui::View *labelContentView() const { return _labelContentView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *subTitleLabel() const { return _subTitleLabel; }
    ui::ImageView *arrowImgView() const { return _arrowImgView; }
    ui::View *lineView() const { return _lineView; }

    void layoutSubviews() override;

private:
    QString _iconName;
    QString _title;
    QString _subTitle;
    // The view pointers start out null and the accessors hand them out unchecked.
    ui::ImageView *_iconImgView = nullptr;
    ui::View *_labelContentView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::Label *_subTitleLabel = nullptr;
    ui::ImageView *_arrowImgView = nullptr;
    ui::View *_lineView = nullptr;
};
