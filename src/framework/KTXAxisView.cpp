#include "framework/KTXAxisView.h"

#include "ui/Button.h"
#include "ui/DrawingContext.h"
#include "ui/Label.h"
#include "ui/Text.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

KTXAxisView::KTXAxisView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview) { }

KTXAxisView::~KTXAxisView()
{
    // Labels kept while date labels are not shown have no parent widget (with this view as
    // parent, a label the thinning leaves visible would be painted though it is no subview), so
    // they are this view's to delete.
    for (ui::Label *label : std::as_const(_titleLabelArray))
        if (!label->superview())
            delete label;
}

void KTXAxisView::setPointGap(double gap)
{
    _pointGap = gap;
    draw();
}

double KTXAxisView::xHeight() const
{
    if (_xHeight < 0 || !(_xHeightFont == _textFont)) {
        _xHeight = ui::singleLineSize(QStringLiteral("x"), _textFont).height();
        _xHeightFont = _textFont;
    }
    return _xHeight;
}

void KTXAxisView::draw()
{
    setBackgroundColor(_backColor);
    dropForeignSubviews();

    const double w = width();
    const double h = height();
    updateTitleLabels();

    _textHeight = _isShowxAxisView ? xHeight() : 0;
    if (!_axisLine)
        _axisLine = new ui::View(ui::Rect(), this);
    _axisLine->setFrame(
        ui::Rect(0, h - _textHeight - _xAxisTextGap, _isShowxAxisView ? w - _pointGap / 2 : w, 1));
    _axisLine->setBackgroundColor(_axisColor);
    _chartHeight = h - _textHeight - _xAxisTextGap - _topMargin;

    // Thinning runs on the frames first, so a label that stays hidden is not shown and hidden
    // again on every draw; the same range in the same geometry keeps them as they are.
    const LabelPlacement placement{
        _xAxisTitleArray, _pointGap, w, h, _showTailAndHead, _isShowxAxisView, _textFont};
    if (!(placement == _labelsPlacedFor)) {
        placeTitleLabels(w, h);
        _labelsPlacedFor = placement;
    }

    // The targets belong to the point pass of the rendering; they are placed here, with the
    // rest of the subviews, because views are not added while a view paints.
    updatePointTargets();
    setNeedsDisplay();
}

void KTXAxisView::placeTitleLabels(double w, double h)
{
    const int count = int(_titleLabelArray.size());
    QList<ui::Rect> frames;
    frames.reserve(count);
    for (int i = 0; i < count; ++i) {
        const ui::Size s = _titleSizes.at(i);
        frames.append(
            ui::Rect(i * _pointGap - s.width() / 2, h - s.height(), s.width(), s.height()));
    }
    // Label 0 starts at the left edge.
    if (count > 0)
        frames[0] = ui::Rect(0, frames[0].y(), frames[0].width(), frames[0].height());
    QList<bool> hidden(count, false);
    int first = 0;
    thinLabels(frames, hidden, first);
    for (int i = 0; i < count; ++i) {
        ui::Label *label = _titleLabelArray.at(i);
        label->setFrame(frames.at(i));
        if (label->isHidden() != hidden.at(i))
            label->setHidden(hidden.at(i));
    }
    _firstLabel = count > 0 ? _titleLabelArray.at(first) : nullptr;
}

void KTXAxisView::dropForeignSubviews()
{
    // Whatever else was added (value labels) goes on every draw, as the kept views are all the
    // view shows.
    QSet<ui::View *> kept(_titleLabelArray.cbegin(), _titleLabelArray.cend());
    kept.unite(QSet<ui::View *>(_pointButtonArray.cbegin(), _pointButtonArray.cend()));
    kept.insert(_axisLine);
    const QList<ui::View *> views = subviews();
    for (ui::View *v : views) {
        if (kept.contains(v))
            continue;
        v->removeFromSuperview();
        v->deleteLater();
    }
}

void KTXAxisView::updateTitleLabels()
{
    const int count = int(_xAxisTitleArray.size());
    const bool fontChanged = !(_measuredFont == _textFont);
    _measuredFont = _textFont;
    if (fontChanged)
        _sizeOfTitle.clear();
    // Bounded: the dates of a few ranges, or whatever a caller sets.
    constexpr qsizetype kMostTitlesKept = 1024;
    if (_sizeOfTitle.size() > kMostTitlesKept)
        _sizeOfTitle.clear();
    auto measured = [this](const QString &title) {
        auto it = _sizeOfTitle.constFind(title);
        if (it == _sizeOfTitle.constEnd())
            it = _sizeOfTitle.insert(title, ui::singleLineSize(title, _textFont));
        return *it;
    };
    while (_titleLabelArray.size() > count) {
        ui::Label *label = _titleLabelArray.takeLast();
        _titleSizes.removeLast();
        if (label->superview()) {
            label->removeFromSuperview();
            label->deleteLater();
        } else {
            delete label;
        }
    }
    for (int i = 0; i < count; ++i) {
        const QString &title = _xAxisTitleArray.at(i);
        if (i == _titleLabelArray.size()) {
            auto *label = new ui::Label();
            label->setText(title);
            label->setFont(_textFont);
            label->setTextColor(_textColor);
            _titleLabelArray.append(label);
            _titleSizes.append(measured(title));
        } else {
            ui::Label *label = _titleLabelArray.at(i);
            const bool titleChanged = label->text() != title;
            if (titleChanged)
                label->setText(title);
            if (fontChanged)
                label->setFont(_textFont);
            if (!(label->textColor() == _textColor))
                label->setTextColor(_textColor);
            if (titleChanged || fontChanged)
                _titleSizes[i] = measured(title);
        }
        // Labels stay in index order at the bottom of the view, under the line and the targets.
        ui::Label *label = _titleLabelArray.at(i);
        if (_isShowxAxisView && label->superview() != this) {
            insertSubview(label, i);
        } else if (!_isShowxAxisView && label->superview()) {
            label->removeFromSuperview();
        }
    }
}

void KTXAxisView::thinLabels(QList<ui::Rect> &frames, QList<bool> &hidden, int &first) const
{
    if (frames.isEmpty())
        return;
    const double w = width();
    auto moveX = [](ui::Rect &f, double x) { f = ui::Rect(x, f.y(), f.width(), f.height()); };
    const int lastIndex = int(frames.size()) - 1;
    if (frames[0].x() < 0)
        moveX(frames[0], 0);
    ui::Rect &last = frames[lastIndex];
    if (_showTailAndHead) {
        for (int i = 1; i < lastIndex; ++i)
            hidden[i] = true;
        if (lastIndex > 0 && last.x() + last.width() > w - last.width())
            moveX(last, w - last.width() - 3);
        return;
    }
    // Left to right: a label starting within the gap after the last one kept is hidden, and
    // so is one that leaves no room for another after it; the last date always shows.
    for (int i = 1; i <= lastIndex; ++i) {
        const ui::Rect &kept = frames.at(first);
        const ui::Rect &f = frames.at(i);
        hidden[i]
            = f.x() < kept.x() + kept.width() + kLabelGap || f.x() + 2 * f.width() + kLabelGap > w;
        if (!hidden[i])
            first = i;
    }
    hidden[lastIndex] = false;
    if (last.x() > w - last.width())
        moveX(last, w - last.width());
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

void KTXAxisView::updatePointTargets()
{
    // Target k keeps its place in the list from draw to draw; only its tag, frame and
    // interaction follow the series.
    int k = 0;
    for (const auto &plot : std::as_const(_plots)) {
        if (!plot || !plot->withPoint)
            continue;
        for (int i = 0; i < plot->pointArray.size(); ++i, ++k) {
            if (k == _pointButtonArray.size()) {
                auto *button = new ui::Button(ui::Button::Type::Custom);
                button->setBackgroundColor(ui::Color::clear());
                button->addTarget(
                    this, [this](ui::Control *c) { pointDidClicked(static_cast<ui::Button *>(c)); },
                    ui::Control::kTouchUpInside);
                _pointButtonArray.append(button);
                addSubview(button);
            }
            ui::Button *button = _pointButtonArray.at(k);
            button->setTag(i);
            const ui::Point p = pointAt(i, plot->valueAt(i));
            button->setFrame(ui::Rect(p.x() - 5, p.y() - 5, 10, 10));
            button->setUserInteractionEnabled(_pointUserInteractionEnabled);
        }
    }
    // A target may be the sender of the tap that led to this draw: it goes on a later turn.
    while (_pointButtonArray.size() > k) {
        ui::Button *button = _pointButtonArray.takeLast();
        button->removeFromSuperview();
        button->deleteLater();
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
        // A line of one point draws nothing: a lone value is a dot, whole inside the view.
        if (n == 1) {
            const ui::Point p = pointAt(0, plot.valueAt(0));
            const double x = std::clamp(p.x(), kLoneDotRadius, width() - kLoneDotRadius);
            const double y = std::clamp(p.y(), kLoneDotRadius, height() - kLoneDotRadius);
            ctx.setFillColor(plot.lineColor);
            ctx.fill(ui::Path::arc(ui::Point(x, y), kLoneDotRadius, 0, 2 * M_PI, true));
        }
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
