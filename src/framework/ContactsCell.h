// The row of the contact pickers: a round picture, a name and a check mark that shows whether
// the contact is chosen.
#pragma once

#include "ui/TableView.h"

#include "sys/Value.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ContactsCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("ContactsCell");
    static inline const QString kSelectImage = QStringLiteral("ic_select");
    static inline const QString kSelectedImage = QStringLiteral("ic_selected");
    static constexpr double kPhotoSide = 30;
    static constexpr double kMargin = 15;

    explicit ContactsCell(const QString &reuseIdentifier = kNibName);
    // Registers the row with nibLoader under its name; again changes nothing.
    static void registerNib();

    ui::ImageView *photoImageView() const { return _photoImageView; }
    ui::Label *nameLbl() const { return _nameLbl; }
    ui::ImageView *selectImageView() const { return _selectImageView; }
    // Whatever the host attaches to the row.
    sys::Value object() const { return _object; }
    void setObject(const sys::Value &object) { _object = object; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _photoImageView;
    QPointer<ui::Label> _nameLbl;
    QPointer<ui::ImageView> _selectImageView;
    sys::Value _object;
};
