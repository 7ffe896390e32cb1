// The payment result cell: a 45-point icon, the result in large type beside it, and a
// description of any length below.
#pragma once

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQPPayResultTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit ZQPPayResultTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = {});

    ui::ImageView *iconImageView() const { return _iconImageView; }
    ui::Label *resultLabel() const { return _resultLabel; }
    ui::Label *describeLabel() const { return _describeLabel; }

    // The height the content needs at the given cell width: the icon's band, the wrapped
    // description and the insets around it.
    double fittingHeight(double width) const;
    // Fills the cell as both result screens do: icon, result in its colour, and the
    // description with a 5-point line spacing in the dark text colour.
    void setResult(const ui::Image &icon, const QString &result, const ui::Color &resultColor,
        const QString &description);

private:
    ui::ImageView *_iconImageView = nullptr;
    ui::Label *_resultLabel = nullptr;
    ui::Label *_describeLabel = nullptr;
};
