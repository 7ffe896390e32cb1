/*
 * Draws a pie whose slices come from a data source, animates their angles and lets a touch pull
 * one slice out and show its card. A reload matches the old slice layers with the new values and
 * starts arc animations, and the start and stop handlers keep one display link alive while
 * animations are recorded. Each frame turns the current angles into paths, which serve both
 * painting and hit testing. Paths and label positions are in the pie area's coordinates, while the
 * chart itself paints them and receives the touches. A slice's place in _slices is the index
 * passed to the delegate, so painting sorts a copy.
 */
#include "framework/RWPieChart.h"

#include "framework/UIColorQMConstant.h"

#include "sys/Dispatch.h"
#include "sys/Format.h"

#include "ui/Animator.h"
#include "ui/DisplayLink.h"
#include "ui/DrawingContext.h"
#include "ui/Text.h"
#include "ui/Touch.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

RWPieChart::RWPieChart(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    setUpDefaults(ui::Rect(0, 0, frame.width(), frame.height()));
}

// The label font, label radius and selection offset keep the values worked out from the frame;
// only the centre and the radius are replaced here.
RWPieChart::RWPieChart(const ui::Rect &frame, const ui::Point &center, double radius)
    : RWPieChart(frame)
{
    setPieCenter(center);
    setPieRadius(radius);
}

RWPieChart *RWPieChart::initWithCoder(const ui::Rect &bounds)
{
    auto *chart = new RWPieChart(bounds);
    // A chart laid out in a nib keeps selected slices in place.
    chart->_needShowAnimation = false;
    chart->sendSubviewToBack(chart->_pieView);
    return chart;
}

RWPieChart::~RWPieChart()
{
    // The link's callback captures this chart, so it has to stop before the chart goes.
    if (_frameTimer)
        _frameTimer->invalidate();
}

void RWPieChart::setUpDefaults(const ui::Rect &area)
{
    // The pie area holds the geometry and the interaction flag; the chart draws the slices
    // itself, so a slice moved out of the area is not clipped by it.
    _pieView = new ui::View(area);
    _pieView->setBackgroundColor(ui::Color::clear());
    addSubview(_pieView);
    _selectedSliceIndex = -1;
    // Twelve o'clock: y grows downwards, so an angle of 3π/2 points up, and growing angles run
    // clockwise.
    _startPieAngle = 3 * M_PI / 2;
    _animationSpeed = 0.5;
    // The radius leaves a margin of 10 points, and the lines below derive from it. A 300 x 200
    // chart gets radius min(150, 100) - 10 = 90, centre (150, 100), a label font of size 9, label
    // radius 45 and selection offset max(9, 10) = 10.
    setPieRadius(std::min(area.width() / 2, area.height() / 2) - 10);
    setPieCenter(ui::Point(area.width() / 2, area.height() / 2));
    _labelFont = ui::Font::bold(std::max(int(_pieRadius) / 10, 5));
    _labelColor = ui::Color::whiteColor();
    _labelRadius = _pieRadius / 2;
    _selectedSliceOffsetRadius = std::max(_pieRadius / 10, 10.0);
    _showLabel = true;
    _showPercentage = true;
    _needShowAnimation = true;
}

// Takes the centre in the chart's coordinates but stores _pieCenter in the area's own: with radius
// 90 it is (90, 90) wherever the area lies.
void RWPieChart::setPieCenter(const ui::Point &center)
{
    _pieView->setCenter(center);
    _pieCenter = ui::Point(_pieView->width() / 2, _pieView->height() / 2);
}

// Resizes the area around its present centre; a corner radius equal to the pie radius makes its
// background a disc. Slice paths already built keep the old radius until updateTimerFired next
// runs.
void RWPieChart::setPieRadius(double radius)
{
    _pieRadius = radius;
    const ui::Point c = _pieView->center();
    _pieView->setFrame(ui::Rect(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius));
    _pieCenter = ui::Point(radius, radius);
    _pieView->setCornerRadius(radius);
}

void RWPieChart::setPieBackgroundColor(const ui::Color &c)
{
    // Drawn by the chart under the slices, as the area's own background would be.
    _pieBackground = c;
    setNeedsDisplay();
}

bool RWPieChart::isFrameTimerRunning() const
{
    return _frameTimer && _frameTimer->isRunning();
}

// Returns a layer that is not yet in _slices; the caller adds it. The label stays hidden until the
// slice is selected. Its size, measured from a single digit, and its position at angle zero are
// only starting values: updateLabelForLayer and updateTimerFired replace them.
std::shared_ptr<SliceLayer> RWPieChart::createSliceLayer()
{
    auto layer = std::make_shared<SliceLayer>();
    layer->zPosition = 0;
    layer->strokeColor = ui::Color::clear();
    layer->label.hidden = true;
    layer->label.font = _labelFont;
    layer->label.textColor = _labelColor;
    layer->label.background = ui::Color::whiteColor();
    layer->label.bounds
        = ui::Rect(ui::Point(), ui::singleLineSize(QStringLiteral("0"), _labelFont));
    layer->label.position = ui::Point(_pieCenter.x() + _labelRadius, _pieCenter.y());
    return layer;
}

// Lays out the card as two lines, the slice's text above its rounded value. Each line wraps at 100
// points, and the height limit is large enough not to matter. The card takes the wider line plus
// 5: lines of 60 x 14 and 80 x 17 give a card of 85 x 31 with the second line at y 14. With labels
// switched off the card keeps its previous content.
void RWPieChart::updateLabelForLayer(SliceLayer *layer, double value)
{
    if (!_showLabel || !layer)
        return;
    const ui::Font f1 = ui::Font::system(12);
    const ui::Font f2 = ui::Font::system(14);
    SliceLayer::Label &card = layer->label;
    card.line1 = layer->text;
    card.line2 = sys::format("访客数:%0.0f", value);
    const ui::Size box(100, 10000);
    const ui::Size s1
        = card.line1.isEmpty() ? ui::Size() : ui::boundingSize(card.line1, f1, box, 0);
    const ui::Size s2 = ui::boundingSize(card.line2, f2, box, 0);
    card.line1Frame = ui::Rect(0, 0, s1.width(), s1.height());
    card.line2Frame = ui::Rect(0, s1.height(), s2.width(), s2.height());
    card.bounds = ui::Rect(0, 0, std::max(s1.width(), s2.width()) + 5, s1.height() + s2.height());
    card.cornerRadius = 3;
    card.borderWidth = 1;
    card.borderColor = UIColorQMConstant::zq_gray_100();
}

// Rewrites the short text of the layers present now; with labels off only the flag changes. A
// share of 0.256 reads "26". The room for a text is the arc at the label radius: with radius 45, a
// 5% slice has 2π x 45 x 0.05, about 14 points, so a text 16 wide is dropped.
void RWPieChart::setShowPercentage(bool on)
{
    _showPercentage = on;
    if (!_showLabel)
        return;
    for (const auto &layer : std::as_const(_slices)) {
        QString text;
        if (_showPercentage)
            text = sys::format("%0.0f", layer->percentage * 100);
        else
            text = layer->text.isEmpty() ? sys::format("%0.0f", layer->value) : layer->text;
        const ui::Size size = ui::singleLineSize(text, _labelFont);
        // A label that does not fit along its arc is left empty.
        if (_labelRadius * 2 * M_PI * layer->percentage < std::max(size.width(), size.height())) {
            layer->label.string.clear();
        } else {
            layer->label.string = text;
            layer->label.bounds = ui::Rect(ui::Point(), size);
        }
    }
    setNeedsDisplay();
}

// Without a data source nothing changes. Otherwise selections are cleared, the values are read,
// old layers are reused or replaced, the arcs are animated and the leftover layers are dropped, in
// that order. Clearing the selection here does not inform the delegate.
void RWPieChart::reloadData()
{
    if (!_dataSource)
        return;
    // The matching below changes _slices, so old layers are looked up in this copy, which also
    // keeps them alive until the end.
    const QList<std::shared_ptr<SliceLayer>> snapshot = _slices;
    _selectedSliceIndex = -1;
    for (int i = 0; i < snapshot.size(); ++i)
        if (snapshot.at(i)->isSelected)
            setSliceDeselectedAtIndex(i);

    const qint64 count = qint64(_dataSource->numberOfSlicesInPieChart(this));
    // All values are read first, because a slice's angle depends on the total.
    QList<double> values;
    double sum = 0;
    for (qint64 i = 0; i < count; ++i) {
        values.append(_dataSource->valueForSliceAtIndex(this, quint64(i)));
        sum += values.last();
    }
    const double duration = _animationSpeed;
    _pieView->setUserInteractionEnabled(false);

    // Starts with every old layer; those reused are struck off, and what remains is dropped at the
    // end.
    QList<std::shared_ptr<SliceLayer>> removal = snapshot;
    const bool firstLoad = snapshot.isEmpty() && count > 0;
    // Positive when slices are to be added, negative when there are too many; the matching moves
    // it as it adds layers.
    qint64 diff = count - snapshot.size();

    // Collapse: the old slices shrink to nothing at the start angle and stay; the pie area
    // keeps taking no touches.
    if (!snapshot.isEmpty() && (sum <= 0 || count == 0)) {
        for (const auto &layer : snapshot) {
            updateLabelForLayer(layer.get(), 0);
            layer->createArcAnimationForKey(QLatin1String(SliceLayer::kStartAngle),
                layer->startAngle(), _startPieAngle, this, duration);
            layer->createArcAnimationForKey(QLatin1String(SliceLayer::kEndAngle), layer->endAngle(),
                _startPieAngle, this, duration);
        }
        for (const auto &layer : snapshot)
            layer->hasPresentation = true;
        return;
    }

    // Angles accumulate from zero, and the start angle is added on use. Values 1 and 3 give π/2
    // and 3π/2: the first slice runs from 3π/2 to 2π, twelve to three o'clock, and the second from
    // there round to 7π/2.
    double startTo = 0;
    for (qint64 i = 0; i < count; ++i) {
        const double v = values.at(i);
        const double angle = sum != 0 ? 2 * M_PI * v / sum : 0;
        const double endTo = startTo + angle;
        double startFrom = _startPieAngle + startTo;
        double endFrom = _startPieAngle + endTo;
        std::shared_ptr<SliceLayer> layer;
        if (i >= snapshot.size()) {
            layer = createSliceLayer();
            _slices.append(layer);
            --diff;
            // On the first load both edges begin at the start angle, so the pie fans out from
            // twelve o'clock. A layer added to a pie already shown begins at its final angles.
            if (firstLoad) {
                startFrom = _startPieAngle;
                endFrom = _startPieAngle;
            }
        } else {
            std::shared_ptr<SliceLayer> old = snapshot.at(i);
            // An old layer is kept when its value is unchanged or when no slices remain to be
            // added or taken away; in the second case it simply takes on the new value.
            if (diff == 0 || old->value == v) {
                layer = old;
                removal.removeOne(old);
            } else if (diff > 0) {
                layer = createSliceLayer();
                // The position is capped at the list's end, as inserting beyond it is not allowed.
                _slices.insert(std::min<qsizetype>(i, _slices.size()), layer);
                --diff;
            } else {
                while (diff != 0 && old->value != v) {
                    _slices.removeOne(old);
                    _slices.append(old);
                    ++diff;
                    old = snapshot.at(i);
                }
                layer = old;
                removal.removeOne(old);
            }
        }
        layer->value = v;
        // A fraction from the total, not a number out of 100; setShowPercentage multiplies it. A
        // zero total gives 0 instead of a division by zero.
        layer->percentage = sum != 0 ? v / sum : 0;
        std::optional<ui::Color> colour = _dataSource->colorForSliceAtIndex(this, quint64(i));
        if (colour) {
            layer->fillColor = *colour;
        } else {
            // Without a colour from the data source, saturation climbs over eight slices and then
            // the hue moves on: slice 0 has hue 0.02 and saturation 0.3, slice 7 saturation 1.0,
            // slice 8 hue 0.07 and saturation 0.3 again. The colours repeat after 160 slices.
            const int n = int(i);
            layer->fillColor = ui::Color::fromQColor(
                QColor::fromHsvF(float(std::fmod(double((n / 8) % 20) / 20 + 0.02, 1.0)),
                    float(std::min(1.0, double(n % 8 + 3) / 10)), 0.91f, 1.0f));
        }
        // With no text from the data source a reused layer keeps the one it had.
        if (const std::optional<QString> text = _dataSource->textForSliceAtIndex(this, quint64(i)))
            layer->text = *text;
        updateLabelForLayer(layer.get(), v);
        layer->createArcAnimationForKey(QLatin1String(SliceLayer::kStartAngle), startFrom,
            _startPieAngle + startTo, this, duration);
        layer->createArcAnimationForKey(
            QLatin1String(SliceLayer::kEndAngle), endFrom, _startPieAngle + endTo, this, duration);
        startTo = endTo;
    }

    for (const auto &layer : std::as_const(removal)) {
        layer->fillColor = backgroundColor();
        // Each cancelled animation is reported as stopped, which takes its record out of
        // _animations; a record left behind would keep the display link running for a slice that
        // is gone.
        for (const QString &key : layer->removeAllAnimations())
            animationDidStop(layer.get(), key, false);
        layer->zPosition = 0;
        layer->label.hidden = true;
        _slices.removeOne(layer);
    }
    for (const auto &layer : std::as_const(_slices)) {
        layer->zPosition = kRestingZ;
        layer->hasPresentation = true;
    }
    _pieView->setUserInteractionEnabled(true);
    // Builds the paths at once instead of on the next frame, so painting and hit testing match the
    // new slices straight away.
    updateTimerFired();
}

// Records a running animation together with a shared pointer to its layer, so the layer lives as
// long as the record. The layer is searched for in _slices, where reloadData puts a new one before
// animating it. The first record creates the display link, and later ones share it.
void RWPieChart::animationDidStart(SliceLayer *layer, const QString &key)
{
    std::shared_ptr<SliceLayer> owner;
    for (const auto &s : std::as_const(_slices))
        if (s.get() == layer)
            owner = s;
    _animations.push_back({owner, layer, key});
    if (!_frameTimer) {
        // Common modes: the frames go on while a scroll view tracks a finger.
        _frameTimer = std::make_unique<ui::DisplayLink>(this, [this] { updateTimerFired(); });
        _frameTimer->add();
    }
}

// Layer and key together identify a record, because a slice's start and end angles animate
// separately. A pair that is not recorded is ignored. When no record is left the display link is
// stopped, whether the animation finished or was cancelled.
void RWPieChart::animationDidStop(SliceLayer *layer, const QString &key, bool finished)
{
    Q_UNUSED(finished);
    auto it = std::find_if(_animations.begin(), _animations.end(),
        [&](const Running &r) { return r.raw == layer && r.key == key; });
    if (it != _animations.end())
        _animations.erase(it);
    if (_animations.empty() && _frameTimer) {
        // Deleted on a later turn: the link may be the one calling now.
        std::shared_ptr<ui::DisplayLink> link(_frameTimer.release());
        link->invalidate();
        // The empty closure does nothing but hold the last reference, so the link is destroyed
        // along with it.
        sys::dispatchMain(nullptr, [link] {});
    }
}

// Rebuilds each slice as a wedge: from the centre out to the arc, along it and back.
void RWPieChart::updateTimerFired()
{
    // Read once for all slices, so that neighbouring edges are computed for the same moment.
    const double now = ui::Animator::shared().now();
    for (const auto &layer : std::as_const(_slices)) {
        const double s = layer->presentationValue(QLatin1String(SliceLayer::kStartAngle), now);
        const double e = layer->presentationValue(QLatin1String(SliceLayer::kEndAngle), now);
        ui::Path path;
        path.setUsesEvenOddFillRule(false);
        path.moveTo(_pieCenter);
        path.addArc(_pieCenter, _pieRadius, s, e, true);
        path.close();
        layer->path = path;
        // The label sits on the slice's bisector. For a slice from 3π/2 to 2π that is 7π/4; with
        // centre (90, 90) and label radius 45 it lands near (121.8, 58.2).
        const double m = (s + e) / 2;
        layer->label.position = ui::Point(_pieCenter.x() + _labelRadius * std::cos(m),
            _pieCenter.y() + _labelRadius * std::sin(m));
    }
    // Finished animations go only after the paths above have used them. Removing the last one also
    // stops the display link, so the redraw requested below is what shows the final state.
    for (const auto &layer : QList<std::shared_ptr<SliceLayer>>(_slices))
        for (const QString &key : layer->removeFinishedAnimations(now))
            animationDidStop(layer.get(), key, true);
    setNeedsDisplay();
}

void RWPieChart::draw(QPainter &painter, const ui::Rect &rect)
{
    Q_UNUSED(rect);
    painter.save();
    // Slice paths count from the pie area's corner, while the painter starts at the chart's.
    painter.translate(_pieView->frame().topLeft());
    if (_pieBackground.alpha() > 0) {
        ui::DrawingContext ctx(painter, _pieView->bounds().size());
        ctx.setFillColor(_pieBackground);
        ctx.fill(ui::Path::roundedRect(_pieView->bounds(), _pieView->cornerRadius()));
    }
    drawSlices(painter);
    painter.restore();
}

void RWPieChart::drawSlices(QPainter &painter)
{
    QList<std::shared_ptr<SliceLayer>> order = _slices;
    // A stable sort keeps slices of equal height in list order, so they do not swap places between
    // frames.
    std::stable_sort(order.begin(), order.end(),
        [](const auto &a, const auto &b) { return a->zPosition < b->zPosition; });
    ui::DrawingContext ctx(painter, _pieView->bounds().size());
    for (const auto &layer : std::as_const(order)) {
        ctx.saveState();
        // The position is the offset of a pulled-out slice, zero for one at rest; moving the
        // painter leaves the path itself unchanged.
        painter.translate(layer->position.x(), layer->position.y());
        ctx.setFillColor(layer->fillColor);
        ctx.fill(layer->path);
        if (layer->lineWidth > 0) {
            ctx.setStrokeColor(layer->strokeColor);
            ctx.setLineWidth(layer->lineWidth);
            ctx.setLineJoin(layer->bevelJoins ? ui::LineJoin::Bevel : ui::LineJoin::Miter);
            ctx.stroke(layer->path);
        }
        ctx.restoreState();
    }
    // The cards over every slice: a slice drawn later must not cover a card's text.
    for (const auto &layer : std::as_const(order)) {
        ctx.saveState();
        painter.translate(layer->position.x(), layer->position.y());
        const SliceLayer::Label &card = layer->label;
        if (!card.hidden) {
            // Painted in the slice's own coordinates (moved with it).
            const ui::Rect box
                = labelCardFrame(*layer).translated(-layer->position.x(), -layer->position.y());
            const ui::Path outline = ui::Path::roundedRect(box, card.cornerRadius);
            ctx.setFillColor(card.background);
            ctx.fill(outline);
            if (card.borderWidth > 0) {
                ctx.setStrokeColor(card.borderColor);
                ctx.setLineWidth(card.borderWidth);
                ctx.stroke(outline);
            }
            if (!card.string.isEmpty())
                ctx.drawText(card.string, box.topLeft(), card.font, card.textColor);
            const ui::Color grey = UIColorQMConstant::zq_gray_600();
            if (!card.line1.isEmpty())
                ctx.drawText(card.line1, box.topLeft() + card.line1Frame.topLeft(),
                    ui::Font::system(12), grey);
            ctx.drawText(
                card.line2, box.topLeft() + card.line2Frame.topLeft(), ui::Font::system(14), grey);
        }
        ctx.restoreState();
    }
}

// Centres the card on its label position, then shifts it to stay inside the chart. In a chart 200
// wide, a card 85 wide centred at 190 would start at 147.5 and is moved to 115. A card wider than
// the chart starts at 0, since the upper limit is never allowed below the lower one, as std::clamp
// requires. The result is in the pie area's coordinates and includes the slice's offset, so
// drawSlices, which has already moved the painter by it, subtracts it.
ui::Rect RWPieChart::labelCardFrame(const SliceLayer &layer) const
{
    const SliceLayer::Label &card = layer.label;
    const double w = card.bounds.width();
    const double h = card.bounds.height();
    const ui::Point area = _pieView->frame().topLeft();
    // In the chart's coordinates, where its edges are.
    double x = area.x() + layer.position.x() + card.position.x() - w / 2;
    double y = area.y() + layer.position.y() + card.position.y() - h / 2;
    x = std::clamp(x, 0.0, std::max(0.0, width() - w));
    y = std::clamp(y, 0.0, std::max(0.0, height() - h));
    return ui::Rect(x - area.x(), y - area.y(), w, h);
}

// Finds the slice under a point given in the pie area's coordinates, -1 if there is none, and
// restyles the slices on the way: the one hit gets a white outline and the touched height, the
// others go back to rest. Paths do not contain a selected slice's offset, so it is hit at its
// resting place. If two paths contain the point, the later index is returned.
qint64 RWPieChart::getCurrentSelectedOnTouch(const ui::Point &point)
{
    qint64 selected = -1;
    for (int i = 0; i < _slices.size(); ++i) {
        SliceLayer &layer = *_slices.at(i);
        if (layer.path.contains(point)) {
            layer.lineWidth = _selectedSliceStroke;
            layer.strokeColor = ui::Color::whiteColor();
            layer.bevelJoins = true;
            layer.zPosition = kTouchedZ;
            selected = i;
        } else {
            layer.zPosition = kRestingZ;
            layer.lineWidth = 0;
        }
    }
    setNeedsDisplay();
    return selected;
}

// Turns the end of a touch into selection changes, with a will call before each change and a did
// call after it. Touching the same slice again toggles it. Going from slice 1 to slice 3 first
// deselects 1, then selects 3. A touch outside the pie, current -1, only deselects the previous
// slice.
void RWPieChart::notifyDelegateOfSelectionChangeFrom(qint64 previous, qint64 current)
{
    if (previous == current) {
        if (current == -1 || current >= _slices.size() || _selectedSliceOffsetRadius <= 0)
            return;
        // The slice's own flag decides, because _selectedSliceIndex still names a slice that a
        // touch outside the pie has deselected; touching that slice again must select it.
        if (_slices.at(current)->isSelected) {
            if (_delegate)
                _delegate->willDeselectSliceAtIndex(this, quint64(current));
            setSliceDeselectedAtIndex(current);
            if (_delegate)
                _delegate->didDeselectSliceAtIndex(this, quint64(current));
            _selectedSliceIndex = -1;
        } else {
            if (_delegate)
                _delegate->willSelectSliceAtIndex(this, quint64(current));
            setSliceSelectedAtIndex(current);
            _selectedSliceIndex = current;
            if (_delegate)
                _delegate->didSelectSliceAtIndex(this, quint64(current));
        }
        return;
    }
    if (previous != -1) {
        if (_delegate)
            _delegate->willDeselectSliceAtIndex(this, quint64(previous));
        setSliceDeselectedAtIndex(previous);
        if (_delegate)
            _delegate->didDeselectSliceAtIndex(this, quint64(previous));
    }
    if (current != -1) {
        if (_delegate)
            _delegate->willSelectSliceAtIndex(this, quint64(current));
        setSliceSelectedAtIndex(current);
        _selectedSliceIndex = current;
        if (_delegate)
            _delegate->didSelectSliceAtIndex(this, quint64(current));
    }
}

// Shows the card and pushes the slice out along its bisector: an offset of 10 at 7π/4 moves it by
// about (7.1, -7.1). The isSelected test keeps a repeated call from pushing it further. An index
// out of range, or an offset radius of zero or less, leaves everything as it is.
void RWPieChart::setSliceSelectedAtIndex(qint64 index)
{
    if (_selectedSliceOffsetRadius <= 0 || index < 0 || index >= _slices.size())
        return;
    SliceLayer &layer = *_slices.at(index);
    layer.label.hidden = false;
    if (!layer.isSelected && _needShowAnimation) {
        const double m = (layer.startAngle() + layer.endAngle()) / 2;
        layer.position = ui::Point(layer.position.x() + _selectedSliceOffsetRadius * std::cos(m),
            layer.position.y() + _selectedSliceOffsetRadius * std::sin(m));
    }
    layer.isSelected = true;
    setNeedsDisplay();
}

void RWPieChart::setSliceDeselectedAtIndex(qint64 index)
{
    if (_selectedSliceOffsetRadius <= 0 || index < 0 || index >= _slices.size())
        return;
    SliceLayer &layer = *_slices.at(index);
    layer.label.hidden = true;
    if (layer.isSelected) {
        // Back to zero rather than by subtracting the offset, so it is right even if the offset
        // radius changed while the slice was out.
        layer.position = ui::Point();
        layer.isSelected = false;
    }
    setNeedsDisplay();
}

void RWPieChart::touchesBegan(const ui::Touch &touch)
{
    touchesMoved(touch);
}

// A sliding finger moves only the highlight; the selection changes when the finger lifts.
void RWPieChart::touchesMoved(const ui::Touch &touch)
{
    getCurrentSelectedOnTouch(touch.locationIn(_pieView));
}

void RWPieChart::touchesEnded(const ui::Touch &touch)
{
    const qint64 selected = getCurrentSelectedOnTouch(touch.locationIn(_pieView));
    // Compares with the selection from before this touch, so _selectedSliceIndex must not be
    // updated earlier. The highlight is cleared afterwards by the cancel handler.
    notifyDelegateOfSelectionChangeFrom(_selectedSliceIndex, selected);
    touchesCancelled(touch);
}

// Takes away the touch highlight only; a selected slice keeps its offset and its card.
void RWPieChart::touchesCancelled(const ui::Touch &touch)
{
    Q_UNUSED(touch);
    for (const auto &layer : std::as_const(_slices)) {
        layer->zPosition = kRestingZ;
        layer->lineWidth = 0;
    }
    setNeedsDisplay();
}
