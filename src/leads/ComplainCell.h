// A reason row of the complaint screen: the reason on the left and a check mark on the right
// while it is the chosen one.
#pragma once

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ComplainCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("ComplainCell");
    static inline const QString kCheckImage = QStringLiteral("ic_checkmark_orange_n");
    static constexpr double kRowHeight = 45;

    // Made as its layout gives it, whatever the style asked for.
    explicit ComplainCell(const QString &reuseIdentifier = kNibName);
    ComplainCell(Style style, const QString &reuseIdentifier);

    ui::Label *nameLabel() const { return _nameLabel; }
    ui::ImageView *selectedImageView() const { return _selectedImageView; }

    void setCellTitle(const QString &title);
    void setSelectCell(bool selected);

protected:
    void layoutSubviews() override;

private:
    ui::Label *_nameLabel = nullptr;
    ui::ImageView *_selectedImageView = nullptr;
};
