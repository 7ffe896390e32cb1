// A row of the attention pop-up list: a centred title, orange while selected, and a thin line.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class AttentionPopViewTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kWidth = 167;

    explicit AttentionPopViewTableViewCell(const QString &reuseIdentifier = QString());

    QString title() const { return _title; }
    void setTitle(const QString &title);
    ui::Label *titleLabel() const { return _titleLabel; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QString _title;
    ui::Label *_titleLabel = nullptr;
    ui::View *_bottomLine = nullptr;
};
