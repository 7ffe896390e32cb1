// The settings screen's row with one centred title (a sign-out row).
#pragma once

#include "ui/TableView.h"

#include <QPointer>

namespace ui {
class Label;
}

class CenterLabelTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SingleLineCenter");

    explicit CenterLabelTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::Label *titleLabel() const { return _titleLabel; }
    // Stores the pointer without adding the label to the content view; layoutSubviews then gives
    // it the content view's bounds.
    void setTitleLabel(ui::Label *label) { _titleLabel = label; }
    void layoutSubviews() override;

private:
    // Turns null if the label is destroyed elsewhere, which layoutSubviews checks for.
    QPointer<ui::Label> _titleLabel;
};
