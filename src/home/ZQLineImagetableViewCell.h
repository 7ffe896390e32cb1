// The traffic analysis screen's row that holds one trend summary card.
#pragma once

#include "sys/Value.h"
#include "ui/TableViewCell.h"

class FlowAnalysisLineNoParamView;

class ZQLineImagetableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    // Height of the card's frame. A row lower than this cuts the card off, because the cell and
    // its content view both clip.
    static constexpr double kCardHeight = 192;

    explicit ZQLineImagetableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    qint64 type() const { return _type; }
    void setType(qint64 type);
    sys::Value dic() const { return _dic; }
    // Redraws the card.
    void setDic(const sys::Value &dic);
    FlowAnalysisLineNoParamView *flowView() const { return _flowView; }

private:
    // Value that type() returns until setType() is first called.
    qint64 _type = 1;
    sys::Value _dic;
    // Assigned once, in the constructor, before either setter can use it.
    FlowAnalysisLineNoParamView *_flowView = nullptr;
};
