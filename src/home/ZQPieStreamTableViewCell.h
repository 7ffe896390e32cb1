// A row of the traffic sources: the source, its visitors and its order rate.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class ZQPieStreamTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit ZQPieStreamTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    QString dataString() const { return _dataString; }
    QString valueString() const { return _valueString; }
    QString rateString() const { return _rateString; }
    void setData(const QString &data, const QString &value, const QString &rate);

    void layoutSubviews() override;

private:
    QString _dataString;
    QString _valueString;
    QString _rateString;
    ui::Label *_nameLabel = nullptr;
    ui::Label *_valueLabel = nullptr;
    ui::Label *_rateLabel = nullptr;
    ui::View *_line = nullptr;
};
