// The value column of the line chart: the labels at the inner level boundaries and the
// vertical axis line, lined up with the plotting view beside it.
#pragma once

#include "ui/Font.h"
#include "ui/View.h"

#include <QList>

namespace ui {
class Label;
}

class KTYAxisView final : public ui::View {
    Q_OBJECT
public:
    explicit KTYAxisView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    double yAxisMaxValue() const { return _yAxisMaxValue; }
    void setYAxisMaxValue(double v) { _yAxisMaxValue = v; }
    double yAxisMinValue() const { return _yAxisMinValue; }
    void setYAxisMinValue(double v) { _yAxisMinValue = v; }
    int numberOfYAxisElements() const { return _numberOfYAxisElements; }
    void setNumberOfYAxisElements(int n) { _numberOfYAxisElements = n; }
    double xAxisTextGap() const { return _xAxisTextGap; }
    void setXAxisTextGap(double gap) { _xAxisTextGap = gap; }
    double yAxisTextGap() const { return _yAxisTextGap; }
    void setYAxisTextGap(double gap) { _yAxisTextGap = gap; }
    bool isShowxAxisView() const { return _isShowxAxisView; }
    void setIsShowxAxisView(bool on) { _isShowxAxisView = on; }
    ui::Font textFont() const { return _textFont; }
    void setTextFont(const ui::Font &font) { _textFont = font; }
    ui::Color textColor() const { return _textColor; }
    void setTextColor(const ui::Color &c) { _textColor = c; }
    ui::Color axisColor() const { return _axisColor; }
    void setAxisColor(const ui::Color &c) { _axisColor = c; }
    ui::Color backColor() const { return _backColor; }
    void setBackColor(const ui::Color &c) { _backColor = c; }
    bool isPercent() const { return _percent; }
    void setPercent(bool on) { _percent = on; }
    // The axis line, kept across draws.
    ui::View *separate() const { return _separate; }
    // The value labels of the last draw, from the lowest level up.
    QList<ui::Label *> labels() const { return _labels; }

    void draw();

protected:
    using ui::View::draw;

private:
    double _yAxisMaxValue = 0;
    double _yAxisMinValue = 0;
    int _numberOfYAxisElements = 0;
    double _xAxisTextGap = 0;
    double _yAxisTextGap = 0;
    bool _isShowxAxisView = false;
    ui::Font _textFont = ui::Font::system(10);
    ui::Color _textColor = ui::Color::black();
    ui::Color _axisColor = ui::Color::black();
    ui::Color _backColor = ui::Color::whiteColor();
    bool _percent = false;
    ui::View *_separate = nullptr;
    QList<ui::Label *> _labels;
};
