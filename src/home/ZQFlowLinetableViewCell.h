// A row of a trend's table: the date on the left, the day's figure right-aligned.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

// Date and figure are set by a single call, so a reused row cannot pair a new date with the figure
// of an old one.
class ZQFlowLinetableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit ZQFlowLinetableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    // Returns the date, the first argument of setDataString(), and not the figure.
    QString dataString() const { return _dataString; }
    QString valueString() const { return _valueString; }
    void setDataString(const QString &date, const QString &value);
    ui::Label *dateLabel() const { return _dateLabel; }
    ui::Label *valueLabel() const { return _valueLabel; }

    void layoutSubviews() override;

private:
    QString _dataString;
    QString _valueString;
    ui::Label *_dateLabel = nullptr;
    ui::Label *_valueLabel = nullptr;
    ui::View *_line = nullptr;
};
