// A row of the recent visitors: the student's picture, name, the page visited and when.
#pragma once

#include "sys/Value.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class VisitorListCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("VisitorListCell");
    static inline const QString kPlaceholderImage = QStringLiteral("ic_sm_user_default");
    static constexpr double kPhotoSide = 40;

    explicit VisitorListCell(
        Style style = Style::Default, const QString &reuseIdentifier = kIdentifier);

    // Fills the four views from a visitor row.
    void setRow(const sys::Value &row);

    ui::ImageView *photoImageView() const { return _photoImageView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *visitAddrLbl() const { return _visitAddrLbl; }
    ui::Label *visitTimeLbl() const { return _visitTimeLbl; }

    void layoutSubviews() override;

private:
    ui::ImageView *_photoImageView = nullptr;
    ui::Label *_nameLabel = nullptr;
    ui::Label *_visitAddrLbl = nullptr;
    ui::Label *_visitTimeLbl = nullptr;
};
