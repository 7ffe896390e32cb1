// The plotting view of the line chart: maps values to points, fills the area under each series,
// strokes its line, draws the dashed level lines and the date labels with their thinning rule,
// and puts an invisible tap target on every point. It computes no scale: range, level count and
// point spacing come from its chart.
#pragma once

#include "framework/KTPlot.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace ui {
class Button;
class Label;
}  // namespace ui

class KTXAxisView;

class KTXAxisViewDelegate {
public:
    virtual ~KTXAxisViewDelegate() = default;
    virtual void xAxisView(KTXAxisView *view, qint64 index, ui::Button *button)
    {
        Q_UNUSED(view);
        Q_UNUSED(index);
        Q_UNUSED(button);
    }
};

class KTXAxisView final : public ui::View {
    Q_OBJECT
public:
    // The dot that stands for a series of one value, which has no line to draw.
    static constexpr double kLoneDotRadius = 3;
    // The least room after a date label that shows before the next may show.
    static constexpr double kLabelGap = 3;

    explicit KTXAxisView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~KTXAxisView() override;

    QList<std::shared_ptr<KTPlot>> plots() const { return _plots; }
    void setPlots(const QList<std::shared_ptr<KTPlot>> &plots) { _plots = plots; }
    QStringList xAxisTitleArray() const { return _xAxisTitleArray; }
    void setXAxisTitleArray(const QStringList &titles) { _xAxisTitleArray = titles; }
    double pointGap() const { return _pointGap; }
    // Redraws at once.
    void setPointGap(double gap);
    double yAxisMaxValue() const { return _yAxisMaxValue; }
    void setYAxisMaxValue(double v) { _yAxisMaxValue = v; }
    double yAxisMinValue() const { return _yAxisMinValue; }
    void setYAxisMinValue(double v) { _yAxisMinValue = v; }
    int numberOfYAxisElements() const { return _numberOfYAxisElements; }
    void setNumberOfYAxisElements(int n) { _numberOfYAxisElements = n; }
    double xAxisTextGap() const { return _xAxisTextGap; }
    void setXAxisTextGap(double gap) { _xAxisTextGap = gap; }
    double topMargin() const { return _topMargin; }
    double textHeight() const { return _textHeight; }
    double chartHeight() const { return _chartHeight; }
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
    bool isShowxAxisView() const { return _isShowxAxisView; }
    void setIsShowxAxisView(bool on) { _isShowxAxisView = on; }
    bool showTailAndHead() const { return _showTailAndHead; }
    void setShowTailAndHead(bool on) { _showTailAndHead = on; }
    bool pointUserInteractionEnabled() const { return _pointUserInteractionEnabled; }
    void setPointUserInteractionEnabled(bool on) { _pointUserInteractionEnabled = on; }
    bool isPercent() const { return _percent; }
    void setPercent(bool on) { _percent = on; }
    // Kept for the chart's callers; no drawing step reads them.
    bool showSeparate() const { return _showSeparate; }
    void setShowSeparate(bool on) { _showSeparate = on; }
    bool showPointLabel() const { return _showPointLabel; }
    void setShowPointLabel(bool on) { _showPointLabel = on; }
    bool isShowxAxisViewLine() const { return _isShowxAxisViewLine; }
    void setIsShowxAxisViewLine(bool on) { _isShowxAxisViewLine = on; }

    QList<ui::Label *> titleLabelArray() const { return _titleLabelArray; }
    ui::Label *firstLabel() const { return _firstLabel; }
    QList<ui::Button *> pointButtonArray() const { return _pointButtonArray; }
    ui::Button *selectedPoint() const { return _selectedPoint; }
    ui::View *axisLine() const { return _axisLine; }
    KTXAxisViewDelegate *delegate() const { return _delegate; }
    void setDelegate(KTXAxisViewDelegate *d) { _delegate = d; }

    // Brings the date labels, the axis line and the point targets up to the properties and asks
    // for rendering. They are kept from draw to draw: only what changed is touched, views are
    // made only for a longer list and dropped only for a shorter one.
    void draw();
    // Where value i of a series goes: below the range and a zero-length range sit on the
    // baseline, so no coordinate is ever NaN or infinite.
    ui::Point pointAt(int i, double value) const;
    // The heights of the level lines (k = 1 … N − 1) and their right end, as rendering draws
    // them.
    QList<double> levelYs() const;
    double levelLineEnd() const;
    // Action of every point target.
    void pointDidClicked(ui::Button *sender);

    // Value labels as buttons; no drawing pass uses them.
    ui::Button *addLabelWithTitle(const QString &title, const ui::Point &location, int tag);
    static QString decimalwithFormat(const QString &format, double value);
    static bool isPureFloat(const QString &text);
    static ui::Image imageWithColor(const ui::Color &color);

protected:
    using ui::View::draw;
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    double xHeight() const;
    void dropForeignSubviews();
    void updateTitleLabels();
    void thinLabels(QList<ui::Rect> &frames, QList<bool> &hidden, int &first) const;
    void updatePointTargets();
    void drawLineInRect(QPainter &painter, const KTPlot &plot, bool isPoint);

    QList<std::shared_ptr<KTPlot>> _plots;
    QStringList _xAxisTitleArray;
    double _pointGap = 0;
    double _yAxisMaxValue = 0;
    double _yAxisMinValue = 0;
    int _numberOfYAxisElements = 0;
    double _xAxisTextGap = 0;
    double _topMargin = 0;
    double _textHeight = 0;
    double _chartHeight = 0;
    ui::Font _textFont = ui::Font::system(10);
    ui::Color _textColor = ui::Color::black();
    ui::Color _axisColor = ui::Color::black();
    ui::Color _separateColor;
    ui::Color _backColor = ui::Color::whiteColor();
    bool _isShowxAxisView = false;
    bool _showTailAndHead = false;
    bool _pointUserInteractionEnabled = true;
    bool _percent = false;
    bool _showSeparate = false;
    bool _showPointLabel = false;
    bool _isShowxAxisViewLine = false;
    QList<ui::Label *> _titleLabelArray;
    // The size of each label's title in `_measuredFont`, so an unchanged title is not measured
    // again.
    QList<ui::Size> _titleSizes;
    ui::Font _measuredFont = _textFont;
    // Every title measured in `_measuredFont` so far: the trend screen switches between a few
    // ranges of the same dates, and each date is measured once, not at every switch.
    QHash<QString, ui::Size> _sizeOfTitle;
    // What the labels were last placed for: a draw for the same range and geometry (new values
    // of the same dates) leaves them where they are.
    struct LabelPlacement {
        QStringList titles;
        double pointGap = -1;
        double width = -1;
        double height = -1;
        bool tailAndHead = false;
        bool shown = false;
        ui::Font font;
        bool operator==(const LabelPlacement &) const = default;
    };
    LabelPlacement _labelsPlacedFor;
    // Frames and thinning of the date labels for the view's size `w` x `h`.
    void placeTitleLabels(double w, double h);
    // hx for `_xHeightFont`; the rendering passes ask for it several times a frame.
    mutable double _xHeight = -1;
    mutable ui::Font _xHeightFont = _textFont;
    ui::Label *_firstLabel = nullptr;
    QList<ui::Button *> _pointButtonArray;
    QPointer<ui::Button> _selectedPoint;
    ui::View *_axisLine = nullptr;
    KTXAxisViewDelegate *_delegate = nullptr;
};
