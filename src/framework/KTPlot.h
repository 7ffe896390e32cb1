// One series of the line chart: its values, one per x position, and how it is drawn.
#pragma once

#include "framework/UIColorQMConstant.h"

#include "ui/Color.h"

#include "sys/Value.h"

#include <QList>

class KTPlot {
public:
    // Numbers or numeric strings, read with their float value.
    QList<sys::Value> pointArray;
    ui::Color lineColor = ui::Color::black();
    ui::Color fullColor = UIColorQMConstant::zq_blue();
    bool chartViewFill = false;
    bool withPoint = false;

    double valueAt(int i) const
    {
        return i >= 0 && i < pointArray.size() ? pointArray.at(i).toDouble() : 0;
    }
};
