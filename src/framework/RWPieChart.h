// The animated pie chart: one slice object per slice, each animated from its old to its new
// angles on every reload, a frame timer that runs exactly while an arc animation runs, and a
// touched slice that can be selected, moved out and labelled with a small card.
#pragma once

#include "framework/SliceLayer.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace ui {
class DisplayLink;
}
class RWPieChart;

class RWPieChartDataSource {
public:
    virtual ~RWPieChartDataSource() = default;
    virtual quint64 numberOfSlicesInPieChart(RWPieChart *chart) = 0;
    virtual double valueForSliceAtIndex(RWPieChart *chart, quint64 index) = 0;
    // Optional: no colour takes the chart's own hue table, no text none.
    virtual std::optional<ui::Color> colorForSliceAtIndex(RWPieChart *chart, quint64 index)
    {
        Q_UNUSED(chart);
        Q_UNUSED(index);
        return std::nullopt;
    }
    virtual std::optional<QString> textForSliceAtIndex(RWPieChart *chart, quint64 index)
    {
        Q_UNUSED(chart);
        Q_UNUSED(index);
        return std::nullopt;
    }
};

class RWPieChartDelegate {
public:
    virtual ~RWPieChartDelegate() = default;
    virtual void willSelectSliceAtIndex(RWPieChart *, quint64) { }
    virtual void didSelectSliceAtIndex(RWPieChart *, quint64) { }
    virtual void willDeselectSliceAtIndex(RWPieChart *, quint64) { }
    virtual void didDeselectSliceAtIndex(RWPieChart *, quint64) { }
};

class RWPieChart final : public ui::View {
    Q_OBJECT
public:
    explicit RWPieChart(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    RWPieChart(const ui::Rect &frame, const ui::Point &center, double radius);
    // As made from a nib: the pie area takes the bounds and selected slices stay in place.
    static RWPieChart *initWithCoder(const ui::Rect &bounds);
    ~RWPieChart() override;

    // Not owned: the view that sets itself outlives its chart.
    RWPieChartDataSource *dataSource() const { return _dataSource; }
    void setDataSource(RWPieChartDataSource *ds) { _dataSource = ds; }
    RWPieChartDelegate *delegate() const { return _delegate; }
    void setDelegate(RWPieChartDelegate *d) { _delegate = d; }

    double startPieAngle() const { return _startPieAngle; }
    void setStartPieAngle(double a) { _startPieAngle = a; }
    double animationSpeed() const { return _animationSpeed; }
    void setAnimationSpeed(double s) { _animationSpeed = s; }
    double pieRadius() const { return _pieRadius; }
    void setPieRadius(double radius);
    // In the pie area's own coordinates.
    ui::Point pieCenter() const { return _pieCenter; }
    // `center` in the chart's coordinates: the pie area is centred on it.
    void setPieCenter(const ui::Point &center);
    void setPieBackgroundColor(const ui::Color &c);
    bool showLabel() const { return _showLabel; }
    void setShowLabel(bool on) { _showLabel = on; }
    ui::Font labelFont() const { return _labelFont; }
    void setLabelFont(const ui::Font &f) { _labelFont = f; }
    ui::Color labelColor() const { return _labelColor; }
    void setLabelColor(const ui::Color &c) { _labelColor = c; }
    std::optional<ui::Color> labelShadowColor() const { return _labelShadowColor; }
    void setLabelShadowColor(const std::optional<ui::Color> &c) { _labelShadowColor = c; }
    double labelRadius() const { return _labelRadius; }
    void setLabelRadius(double r) { _labelRadius = r; }
    double selectedSliceStroke() const { return _selectedSliceStroke; }
    void setSelectedSliceStroke(double w) { _selectedSliceStroke = w; }
    double selectedSliceOffsetRadius() const { return _selectedSliceOffsetRadius; }
    void setSelectedSliceOffsetRadius(double r) { _selectedSliceOffsetRadius = r; }
    bool showPercentage() const { return _showPercentage; }
    // Rewrites the labels' own text of the present slices.
    void setShowPercentage(bool on);
    bool needShowAnimation() const { return _needShowAnimation; }
    void setNeedShowAnimation(bool on) { _needShowAnimation = on; }
    qint64 selectedSliceIndex() const { return _selectedSliceIndex; }

    // The pie area and its slices, in the area's order (drawn by z position, then that order).
    ui::View *pieView() const { return _pieView; }
    const QList<std::shared_ptr<SliceLayer>> &slices() const { return _slices; }
    // Arc animations running now, and whether the frame timer runs.
    int runningAnimationCount() const { return int(_animations.size()); }
    bool isFrameTimerRunning() const;

    void reloadData();
    void setSliceSelectedAtIndex(qint64 index);
    void setSliceDeselectedAtIndex(qint64 index);
    // The index of the last slice under `point` of the pie area, or −1; marks the touched ones.
    qint64 getCurrentSelectedOnTouch(const ui::Point &point);
    void notifyDelegateOfSelectionChangeFrom(qint64 previous, qint64 current);
    std::shared_ptr<SliceLayer> createSliceLayer();
    void updateLabelForLayer(SliceLayer *layer, double value);
    // Where a slice's card is drawn, in the pie area's coordinates: centred on its label
    // position (moved with the slice), shifted back inside the chart where it would cross its
    // edge, which cuts off what lies outside.
    ui::Rect labelCardFrame(const SliceLayer &layer) const;
    // One frame: the slices' paths and label positions from the values on screen.
    void updateTimerFired();
    void animationDidStart(SliceLayer *layer, const QString &key);
    void animationDidStop(SliceLayer *layer, const QString &key, bool finished);

    void touchesBegan(const ui::Touch &touch) override;
    void touchesMoved(const ui::Touch &touch) override;
    void touchesEnded(const ui::Touch &touch) override;
    void touchesCancelled(const ui::Touch &touch) override;

    static constexpr double kRestingZ = 100;
    static constexpr double kTouchedZ = 3.4028234663852886e38;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;

private:
    void setUpDefaults(const ui::Rect &area);
    void drawSlices(QPainter &painter);

    RWPieChartDataSource *_dataSource = nullptr;
    RWPieChartDelegate *_delegate = nullptr;
    double _startPieAngle = 0;
    double _animationSpeed = 0.5;
    double _pieRadius = 0;
    ui::Point _pieCenter;
    bool _showLabel = true;
    ui::Font _labelFont;
    ui::Color _labelColor = ui::Color::whiteColor();
    std::optional<ui::Color> _labelShadowColor;
    double _labelRadius = 0;
    double _selectedSliceStroke = 3;
    double _selectedSliceOffsetRadius = 0;
    bool _showPercentage = true;
    bool _needShowAnimation = true;
    qint64 _selectedSliceIndex = -1;
    ui::View *_pieView = nullptr;
    ui::Color _pieBackground;
    QList<std::shared_ptr<SliceLayer>> _slices;
    struct Running {
        std::weak_ptr<SliceLayer> layer;
        SliceLayer *raw = nullptr;
        QString key;
    };
    std::vector<Running> _animations;
    std::unique_ptr<ui::DisplayLink> _frameTimer;
};
