// The plain detail row's cell, laid out in absolute frames from the screen width: picture at
// the left, title measured to fit, value right-aligned in what is left, arrow at the right, and
// an optional separator along the bottom.
#pragma once

#include "contacts/BaseModeCell.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class IMDefaultCell final : public BaseModeCell {
    Q_OBJECT
public:
    static constexpr double kTitleFontSize = 15;
    // The title is measured in a slightly larger font than it is drawn in, which leaves it a
    // little room.
    static constexpr double kTitleMeasureFontSize = 16;
    static constexpr double kValueFontSize = 14;

    explicit IMDefaultCell(Style style = Style::Default, const QString &reuseIdentifier = {});
    ~IMDefaultCell() override;

    void setMyCellMode(const BaseCellModePtr &mode) override;
    // In place, without a layout: a value keeps the label's last frame; empty hides it.
    void setCellValue(const QString &value);
    void setCellArrowType(qint64 type);

    // Made on first use.
    [[nodiscard]] ui::ImageView *flagImageView();
    [[nodiscard]] ui::Label *titleLable();
    [[nodiscard]] ui::Label *valueLable();
    [[nodiscard]] ui::ImageView *arrowImageView();
    [[nodiscard]] ui::View *lineView() const { return _lineView; }

private:
    QPointer<ui::ImageView> _flagImageView;
    QPointer<ui::Label> _titleLable;
    QPointer<ui::Label> _valueLable;
    QPointer<ui::ImageView> _arrowImageView;
    QPointer<ui::View> _lineView;
};
