// The traffic analysis screen's invitation to share the home page: icon, text and "立即分享".
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The constructor fixes the caption, so a caller sets just the icon and the text.
class ZQIPAnalysisShareTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit ZQIPAnalysisShareTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    QString title() const { return _title; }
    void setTitle(const QString &title);
    QString iconImageName() const { return _iconImageName; }
    // Expects a name that ui::Image::named() can resolve; the image is looked up at once.
    void setIconImageName(const QString &name);
    ui::ImageView *iconImgView() const { return _iconImgView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *subTitleLabel() const { return _subTitleLabel; }

    void layoutSubviews() override;

private:
    // layoutSubviews() measures this string, not the label's, so the two have to be changed
    // together through setTitle().
    QString _title;
    QString _iconImageName;
    ui::ImageView *_iconImgView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::Label *_subTitleLabel = nullptr;
};
