// The settings screen's one-line row: a dark title at the left and a grey subtitle at the right.
#pragma once

#include "ui/TableView.h"

#include <QPointer>

namespace ui {
class Label;
}

class SettingSingleLineTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SingleLine");
    static constexpr double kHeight = 44;

    explicit SettingSingleLineTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::Label *titleLabel() const { return _titleLabel; }
    void setTitleLabel(ui::Label *label) { _titleLabel = label; }
    ui::Label *subTitleLabel() const { return _subTitleLabel; }
    void setSubTitleLabel(ui::Label *label) { _subTitleLabel = label; }
    void setTitle(const QString &title, const QString &subTitle);

    void layoutSubviews() override;

protected:
    // The two-line row lays the same labels out one above the other.
    SettingSingleLineTableViewCell(Style style, const QString &reuseIdentifier, bool twoLines);

private:
    void build();
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _subTitleLabel;
    bool _twoLines = false;
};
