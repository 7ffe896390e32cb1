// The row of the selection screens: a name and a check mark that shows whether it is chosen.
#pragma once

#include "ui/TableView.h"

#include "sys/Value.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SimpleSelectCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("SimpleSelectCell");
    static inline const QString kSelectImage = QStringLiteral("ic_select");
    static inline const QString kSelectedImage = QStringLiteral("ic_selected");

    explicit SimpleSelectCell(const QString &reuseIdentifier = kNibName);
    // Registers the row with nibLoader under its name; again changes nothing.
    static void registerNib();

    ui::Label *nameLbl() const { return _nameLbl; }
    ui::ImageView *selectImageView() const { return _selectImageView; }
    // The item the row stands for.
    sys::Value object() const { return _object; }
    void setObject(const sys::Value &object) { _object = object; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<ui::Label> _nameLbl;
    QPointer<ui::ImageView> _selectImageView;
    sys::Value _object;
};
