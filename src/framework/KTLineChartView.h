// The line chart of the statistics screens: a value column on the left, and a scroll view that
// holds the plotting view. It takes its whole configuration as properties, computes no scale
// and lays itself out only in draw(). A tapped point shows its date and value in a bubble.
#pragma once

#include "framework/BubblePopoverView.h"
#include "framework/KTPlot.h"
#include "framework/KTXAxisView.h"
#include "framework/KTYAxisView.h"

#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace ui {
class Button;
class ScrollView;
}  // namespace ui
class KTLineChartView;

class KTLineChartViewDelegate {
public:
    virtual ~KTLineChartViewDelegate() = default;
    virtual void lineChartView(KTLineChartView *chart, qint64 index, ui::Button *view)
    {
        Q_UNUSED(chart);
        Q_UNUSED(index);
        Q_UNUSED(view);
    }
};

class KTLineChartView final : public ui::View, public KTXAxisViewDelegate {
    Q_OBJECT
public:
    explicit KTLineChartView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    static KTLineChartView *lineChartView();
    // The defaults again, as a chart made in a nib sets them.
    void awakeFromNib();

    // Created on first read.
    QList<std::shared_ptr<KTPlot>> &plots() { return _plots; }
    // Appends only a series with at least one value.
    void addPlot(const std::shared_ptr<KTPlot> &plot);

    QStringList xAxisTitleArray() const { return _xAxisTitleArray; }
    void setXAxisTitleArray(const QStringList &titles) { _xAxisTitleArray = titles; }
    QString type() const { return _type; }
    void setType(const QString &type) { _type = type; }
    double yAxisMaxValue() const { return _yAxisMaxValue; }
    void setYAxisMaxValue(double v) { _yAxisMaxValue = v; }
    double yAxisMinValue() const { return _yAxisMinValue; }
    void setYAxisMinValue(double v) { _yAxisMinValue = v; }
    int numberOfYAxisElements() const { return _numberOfYAxisElements; }
    void setNumberOfYAxisElements(int n) { _numberOfYAxisElements = n; }
    double pointGap() const { return _pointGap; }
    void setPointGap(double gap) { _pointGap = gap; }
    double gap() const { return _gap; }
    double xAxisTextGap() const { return _xAxisTextGap; }
    void setXAxisTextGap(double gap) { _xAxisTextGap = gap; }
    double yAxisTextGap() const { return _yAxisTextGap; }
    void setYAxisTextGap(double gap) { _yAxisTextGap = gap; }
    double yAxisViewWidth() const { return _yAxisViewWidth; }
    void setYAxisViewWidth(double w) { _yAxisViewWidth = w; }
    bool isShowyAxisView() const { return _isShowyAxisView; }
    void setIsShowyAxisView(bool on) { _isShowyAxisView = on; }
    bool isShowxAxisView() const { return _isShowxAxisView; }
    void setIsShowxAxisView(bool on) { _isShowxAxisView = on; }
    ui::Font textFont() const { return _textFont; }
    void setTextFont(const ui::Font &font) { _textFont = font; }
    ui::Color textColor() const { return _textColor; }
    void setTextColor(const ui::Color &c) { _textColor = c; }
    ui::Color axisColor() const { return _axisColor; }
    void setAxisColor(const ui::Color &c) { _axisColor = c; }
    ui::Color separateColor() const { return _separateColor; }
    void setSeparateColor(const ui::Color &c) { _separateColor = c; }
    ui::Color backColor() const { return _backColor; }
    void setBackColor(const ui::Color &c) { _backColor = c; }
    bool isPercent() const { return _percent; }
    void setPercent(bool on) { _percent = on; }
    bool pointUserInteractionEnabled() const { return _pointUserInteractionEnabled; }
    void setPointUserInteractionEnabled(bool on) { _pointUserInteractionEnabled = on; }
    bool showSeparate() const { return _showSeparate; }
    void setShowSeparate(bool on) { _showSeparate = on; }
    bool showPointLabel() const { return _showPointLabel; }
    void setShowPointLabel(bool on) { _showPointLabel = on; }
    bool isShowxAxisViewLine() const { return _isShowxAxisViewLine; }
    void setIsShowxAxisViewLine(bool on) { _isShowxAxisViewLine = on; }
    KTLineChartViewDelegate *delegate() const { return _delegate; }
    // Not owned; the screen that sets it outlives its chart.
    void setDelegate(KTLineChartViewDelegate *d) { _delegate = d; }

    KTYAxisView *yAxisView() const { return _yAxisView; }
    ui::ScrollView *scrollView() const { return _scrollView; }
    KTXAxisView *xAxisView() const { return _xAxisView; }
    // The bubble of the last point tap while it is open.
    BubblePopoverView *popover() const { return _popover; }

    // Lays out and configures the inner views from the properties and renders them; nothing
    // happens while no series is present.
    void draw();
    // The bubble's text for the point at `index`: the date, then "type:value"; the value line
    // alone when the date list has no entry there.
    QString popoverTextAtIndex(int index) const;

    // A tap switches the plotting area between fitted and widened; a pinch zooms it. No screen
    // attaches recognisers for them.
    void tapGesture(ui::GestureRecognizer *recognizer = nullptr);
    // `scale` is the recogniser's, reset to 1 while the pinch changes.
    void pinchGesture(ui::GestureRecognizer::State state, double &scale);

    void xAxisView(KTXAxisView *view, qint64 index, ui::Button *button) override;

    static constexpr double kWidenSpace = 100;
    static constexpr double kZoomDuration = 0.25;
    // The bubble's tip stands this far above the tapped point (below it near the top).
    static constexpr double kBubbleOffset = 15;

protected:
    using ui::View::draw;

private:
    void setDefaults();
    void setPlotWidth(double width, bool animated);

    QList<std::shared_ptr<KTPlot>> _plots;
    QStringList _xAxisTitleArray;
    QString _type;
    double _yAxisMaxValue = 0;
    double _yAxisMinValue = 0;
    int _numberOfYAxisElements = 5;
    double _pointGap = 20;
    double _gap = 0;
    double _xAxisTextGap = 10;
    double _yAxisTextGap = 10;
    double _yAxisViewWidth = 0;
    bool _isShowyAxisView = false;
    bool _isShowxAxisView = false;
    ui::Font _textFont = ui::Font::system(10);
    ui::Color _textColor = ui::Color::black();
    ui::Color _axisColor = ui::Color::black();
    ui::Color _separateColor;
    ui::Color _backColor = ui::Color::whiteColor();
    bool _percent = false;
    bool _pointUserInteractionEnabled = true;
    bool _showSeparate = false;
    bool _showPointLabel = true;
    bool _isShowxAxisViewLine = false;
    KTLineChartViewDelegate *_delegate = nullptr;
    KTYAxisView *_yAxisView = nullptr;
    ui::ScrollView *_scrollView = nullptr;
    KTXAxisView *_xAxisView = nullptr;
    QPointer<BubblePopoverView> _popover;
};
