// The last row of the category picker: a plus and "新建分类" in the app's orange.
#pragma once

#include "ui/TableView.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class AddCategoryCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("AddCategoryCell");
    static inline const QString kText = QStringLiteral("新建分类");
    static inline const QString kAddImage = QStringLiteral("ic_add_orange");

    explicit AddCategoryCell(const QString &reuseIdentifier = kNibName);

    ui::Label *textLbl() const { return _textLbl; }
    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _addImageView;
    QPointer<ui::Label> _textLbl;
};
