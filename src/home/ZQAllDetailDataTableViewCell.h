// A row of the page-view detail: the page's name (two lines at most) and its page views, share
// and exit rate as the server formats them.
#pragma once

#include "sys/Value.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class ZQAllDetailDataTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kNameMaxHeight = 35;

    explicit ZQAllDetailDataTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    sys::Value dic() const { return _dic; }
    void setDic(const sys::Value &dic);
    QString dataString() const { return _dataString; }
    QString valueString() const { return _valueString; }
    QString rateString() const { return _rateString; }
    QString missRateString() const { return _missRateString; }
    ui::Label *nameLabel() const { return _nameLabel; }

    void layoutSubviews() override;

private:
    sys::Value _dic;
    QString _dataString;
    QString _valueString;
    QString _rateString;
    QString _missRateString;
    ui::Label *_nameLabel = nullptr;
    ui::Label *_valueLabel = nullptr;
    ui::Label *_rateLabel = nullptr;
    ui::Label *_missRateLabel = nullptr;
    ui::View *_line = nullptr;
};
