// A row with a round picture and a label at the left, a label and an arrow at the right; the
// arrow takes no room until a screen gives its width constraint a width. Screens fill the
// outlets directly.
#pragma once

#include "ui/TableView.h"
#include "ui/layout/LayoutConstraint.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CustomBaseCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("CustomBaseCell");
    static constexpr double kLeftImageSide = 40;
    static constexpr double kArrowWidth = 8;

    explicit CustomBaseCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::ImageView *leftImageView() const { return _leftImageView; }
    ui::Label *leftLabel() const { return _leftLabel; }
    ui::Label *rightLabel() const { return _rightLabel; }
    ui::ImageView *rightArrowImageView() const { return _rightArrowImageView; }
    ui::layout::ConstraintPtr leftImageViewWidth() const { return _leftImageViewWidth; }
    ui::layout::ConstraintPtr rightArrowWidth() const { return _rightArrowWidth; }

private:
    QPointer<ui::ImageView> _leftImageView;
    QPointer<ui::Label> _leftLabel;
    QPointer<ui::Label> _rightLabel;
    QPointer<ui::ImageView> _rightArrowImageView;
    // The handles of the two width constraints (the engine keeps only their equations).
    ui::layout::ConstraintPtr _leftImageViewWidth;
    ui::layout::ConstraintPtr _rightArrowWidth;
};
