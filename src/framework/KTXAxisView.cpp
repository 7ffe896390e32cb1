#include "framework/KTXAxisView.h"

#include "ui/Button.h"
#include "ui/DrawingContext.h"
#include "ui/Label.h"
#include "ui/Text.h"

#include <QLocale>

#include <cmath>

KTXAxisView::KTXAxisView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview) { }

void KTXAxisView::setPointGap(double gap)
{
    _pointGap = gap;
    draw();
}

double KTXAxisView::xHeight() const
{
    return ui::singleLineSize(QStringLiteral("x"), _textFont).height();
}

void KTXAxisView::draw()
{
    setBackgroundColor(_backColor);
    // Labels made while date labels were not shown were never subviews.
    for (ui::Label *label : std::as_const(_titleLabelArray))
        if (!label->superview())
            label->deleteLater();
    const QList<ui::View *> old = subviews();
    for (ui::View *v : old) {
        v->removeFromSuperview();
        v->deleteLater();
    }
    _titleLabelArray.clear();
    _pointButtonArray.clear();
    _firstLabel = nullptr;
    _axisLine = nullptr;

    const double w = width();
    const double h = height();
    for (int i = 0; i < _xAxisTitleArray.size(); ++i) {
        const QString &title = _xAxisTitleArray.at(i);
        auto *label = new ui::Label();
        label->setText(title);
        label->setFont(_textFont);
        label->setTextColor(_textColor);
        const ui::Size s = ui::singleLineSize(title, _textFont);
        label->setFrame(
            ui::Rect(i * _pointGap - s.width() / 2, h - s.height(), s.width(), s.height()));
        if (i == 0) {
            _firstLabel = label;
            label->setFrame(ui::Rect(0, label->y(), s.width(), s.height()));
        }
        _titleLabelArray.append(label);
        if (_isShowxAxisView)
            addSubview(label);
        else
            label->setParent(this);  // owned, never shown
    }

    _textHeight = _isShowxAxisView ? xHeight() : 0;
    _axisLine = new ui::View(
        ui::Rect(0, h - _textHeight - _xAxisTextGap, _isShowxAxisView ? w - _pointGap / 2 : w, 1),
        this);
    _axisLine->setBackgroundColor(_axisColor);
    _chartHeight = h - _textHeight - _xAxisTextGap - _topMargin;

    thinLabels();

    // The targets belong to the point pass of the rendering; they are placed here, with the
    // rest of the subviews, because views are not added while a view paints.
    for (const auto &plot : _plots)
        if (plot && plot->withPoint)
            addPointTargets(*plot);
    setNeedsDisplay();
}

void KTXAxisView::thinLabels()
{
    if (_titleLabelArray.isEmpty())
        return;
    const double w = width();
    auto moveX = [](ui::Label *label, double x) {
        label->setFrame(ui::Rect(x, label->y(), label->width(), label->height()));
    };
    ui::Label *first = _titleLabelArray.first();
    ui::Label *last = _titleLabelArray.last();
    if (first->x() < 0)
        moveX(first, 0);
    if (_showTailAndHead) {
        for (int i = 1; i + 1 < _titleLabelArray.size(); ++i)
            _titleLabelArray.at(i)->setHidden(true);
        if (last != first && last->x() + last->width() > w - last->width())
            moveX(last, w - last->width() - 3);
        return;
    }
    for (int i = 1; i < _titleLabelArray.size(); ++i) {
        ui::Label *label = _titleLabelArray.at(i);
        if (label->x() < _firstLabel->x() + _firstLabel->width() + 3) {
            label->setHidden(true);
            continue;
        }
        label->setHidden(label->x() + 2 * label->width() + 3 > w);
        if (!label->isHidden())
            _firstLabel = label;
    }
    last->setHidden(false);
    if (last->x() > w - last->width())
        moveX(last, w - last->width());
}

ui::Point KTXAxisView::pointAt(int i, double value) const
{
    const double min = _yAxisMinValue;
    const double max = _yAxisMaxValue;
    const double baseline = _chartHeight + _topMargin;
    const double x = i * _pointGap;
    // A zero-length range would divide by zero: such a series is drawn flat on the baseline,
    // as a zero maximum already is.
    if (max * _chartHeight == 0 || max - min == 0 || !std::isfinite(value))
        return ui::Point(x, baseline);
    const double v = value <= min ? min : value;
    const double y = _topMargin + _chartHeight - _chartHeight * (v - min) / (max - min);
    return ui::Point(x, std::isfinite(y) ? y : baseline);
}

double KTXAxisView::levelLineEnd() const
{
    return _isShowxAxisView ? width() - _pointGap / 2 : width() - _pointGap;
}

QList<double> KTXAxisView::levelYs() const
{
    QList<double> ys;
    const int n = _numberOfYAxisElements;
    if (n < 2)
        return ys;
    const double th = _isShowxAxisView ? xHeight() : 0;
    const double ch = height() - th - _xAxisTextGap - _topMargin;
    for (int k = 1; k < n; ++k)
        ys.append(height() - th - _xAxisTextGap - k * ch / n);
    return ys;
}

void KTXAxisView::addPointTargets(const KTPlot &plot)
{
    for (int i = 0; i < plot.pointArray.size(); ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom);
        button->setTag(i);
        button->setBackgroundColor(ui::Color::clear());
        const ui::Point p = pointAt(i, plot.valueAt(i));
        button->setFrame(ui::Rect(p.x() - 5, p.y() - 5, 10, 10));
        button->setUserInteractionEnabled(_pointUserInteractionEnabled);
        button->addTarget(
            this, [this](ui::Control *c) { pointDidClicked(static_cast<ui::Button *>(c)); },
            ui::Control::kTouchUpInside);
        _pointButtonArray.append(button);
        addSubview(button);
    }
}

void KTXAxisView::draw(QPainter &painter, const ui::Rect &rect)
{
    Q_UNUSED(rect);
    for (const auto &plot : _plots) {
        if (!plot || plot->pointArray.isEmpty())
            continue;
        drawLineInRect(painter, *plot, false);
        if (plot->withPoint)
            drawLineInRect(painter, *plot, true);
    }
}

void KTXAxisView::drawLineInRect(QPainter &painter, const KTPlot &plot, bool isPoint)
{
    ui::DrawingContext ctx(painter, bounds().size());
    const int n = int(plot.pointArray.size());
    if (!isPoint) {
        ui::Path line;
        for (int i = 0; i < n; ++i) {
            const ui::Point p = pointAt(i, plot.valueAt(i));
            if (i == 0)
                line.moveTo(p);
            else
                line.lineTo(p);
        }
        if (plot.chartViewFill) {
            ctx.saveState();
            ctx.setLineCap(ui::LineCap::Round);
            ctx.setLineJoin(ui::LineJoin::Round);
            ui::Path area = line;
            const double lastX = (n - 1) * _pointGap;
            area.lineTo(ui::Point(lastX, height() - _xAxisTextGap - _textHeight));
            area.lineTo(ui::Point(lastX, _chartHeight));
            area.lineTo(ui::Point(0, _chartHeight));
            area.close();
            ctx.setFillColor(plot.fullColor);
            ctx.fill(area);
            ctx.restoreState();
        }
        ctx.setStrokeColor(plot.lineColor);
        ctx.setLineWidth(1);
        ctx.stroke(line);
    }
    // The point targets of this pass are subviews placed by draw().

    // Level lines close every pass, over the fill and the line; a series with points gets
    // them twice, darker.
    _textHeight = _isShowxAxisView ? xHeight() : 0;
    _chartHeight = height() - _textHeight - _xAxisTextGap - _topMargin;
    const double end = levelLineEnd();
    for (double y : levelYs()) {
        ctx.saveState();
        ctx.setStrokeColor(_separateColor);
        ctx.setLineWidth(0.5);
        ctx.setLineCap(ui::LineCap::Round);
        ctx.setAlpha(0.4);
        ctx.setLineDash(0, {2, 2});
        ui::Path level;
        level.moveTo(ui::Point(0, y));
        level.lineTo(ui::Point(end, y));
        ctx.stroke(level);
        ctx.restoreState();
    }
}

void KTXAxisView::pointDidClicked(ui::Button *sender)
{
    if (!sender)
        return;
    if (_selectedPoint)
        _selectedPoint->setSelected(false);
    const int tag = sender->tag();
    if (tag >= 0 && tag < _pointButtonArray.size()) {
        _pointButtonArray.at(tag)->setSelected(true);
        _selectedPoint = _pointButtonArray.at(tag);
    }
    if (_delegate)
        _delegate->xAxisView(this, tag, sender);
}

ui::Button *KTXAxisView::addLabelWithTitle(const QString &title, const ui::Point &location, int tag)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setTitle(_percent ? title + QStringLiteral("%") : title);
    button->setTitleColor(_textColor);
    button->titleLabel()->setFont(_textFont);
    button->setBackgroundColor(_backColor);
    button->setTag(tag);
    button->setUserInteractionEnabled(_pointUserInteractionEnabled);
    const ui::Size s = ui::singleLineSize(button->title(), _textFont);
    button->setFrame(ui::Rect(
        location.x() - s.width() / 2, location.y() - 3 - s.height(), s.width(), s.height()));
    button->addTarget(
        this, [this](ui::Control *c) { pointDidClicked(static_cast<ui::Button *>(c)); },
        ui::Control::kTouchUpInside);
    addSubview(button);
    return button;
}

QString KTXAxisView::decimalwithFormat(const QString &format, double value)
{
    // The pattern's digits after the point give the fraction digits ("0.00" → 2).
    const int dot = int(format.indexOf(QLatin1Char('.')));
    const int digits = dot < 0 ? 0 : int(format.size()) - dot - 1;
    return QLocale::c().toString(value, 'f', digits);
}

bool KTXAxisView::isPureFloat(const QString &text)
{
    const double v = text.toFloat();
    return v != std::floor(v);
}

ui::Image KTXAxisView::imageWithColor(const ui::Color &color)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(color.toQColor());
    return ui::Image(pixel, 1);
}
