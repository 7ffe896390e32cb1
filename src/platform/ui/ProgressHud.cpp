/*
 * Covers a view with an overlay that paints a panel behind an indicator and up to two labels, and
 * fades it in and out. Setters store a value and ask for a new layout or a repaint; the layout
 * pass measures the contents and leaves the panel's rectangle for drawing. Showing and hiding
 * share a flag and a generation number: a show and the start of a fade-out each raise the number,
 * and a waiting hide or fade end that finds a different number than it captured does nothing.
 */
#include "ui/ProgressHud.h"

#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Timer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"

#include <QPainter>
#include <QRadialGradient>

namespace ui {

namespace {
constexpr double kHudPadding = 4;
constexpr double kAnimation = 0.3;
}  // namespace

ProgressHud::ProgressHud(View *view) : View(view ? view->bounds() : Rect())
{
    setObjectName(QStringLiteral("ProgressHud"));
    setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    _spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this);
    _ring = new CircularProgressView(Rect(0, 0, 37, 37), this);
    _ring->setProgressColor(Color::whiteColor());
    _ring->setTrackColor(Color(1, 1, 1, 0.2));
    _label = new Label(Rect(), this);
    _label->setTextAlignment(TextAlignment::Center);
    _details = new Label(Rect(), this);
    _details->setTextAlignment(TextAlignment::Center);
    _details->setNumberOfLines(0);
    // Passing the fields their own defaults hands the declared fonts and colour on to the labels.
    setLabelFont(_labelFont);
    setDetailsLabelFont(_detailsFont);
    setLabelColor(_labelColor);
    setAlpha(0);
    setHidden(true);
    updateIndicator();
    // Added last, when the children and the hidden starting state are in place.
    if (view)
        view->addSubview(this);
}

ProgressHud *ProgressHud::showHudAddedTo(View *view, bool animated)
{
    if (!view)
        return nullptr;
    auto *hud = new ProgressHud(view);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(animated);
    return hud;
}

QList<ProgressHud *> ProgressHud::allHudsForView(View *view)
{
    QList<ProgressHud *> out;
    if (view)
        for (View *v : view->subviews())
            if (auto *h = qobject_cast<ProgressHud *>(v))
                out.append(h);
    return out;
}

ProgressHud *ProgressHud::hudForView(View *view)
{
    const QList<ProgressHud *> all = allHudsForView(view);
    return all.isEmpty() ? nullptr : all.last();
}

bool ProgressHud::hideHudForView(View *view, bool animated)
{
    ProgressHud *hud = hudForView(view);
    if (!hud)
        return false;
    // Set here even if the overlay's creator did not ask for it, so one hidden this way is also
    // deleted.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

void ProgressHud::setMode(Mode mode)
{
    _mode = mode;
    updateIndicator();
}

void ProgressHud::setLabelText(const QString &text)
{
    _labelText = text;
    _label->setText(text);
    setNeedsLayout();
}

void ProgressHud::setDetailsLabelText(const QString &text)
{
    _detailsText = text;
    _details->setText(text);
    setNeedsLayout();
}

void ProgressHud::setLabelFont(const Font &font)
{
    _labelFont = font;
    _label->setFont(font);
    setNeedsLayout();
}

void ProgressHud::setDetailsLabelFont(const Font &font)
{
    _detailsFont = font;
    _details->setFont(font);
    setNeedsLayout();
}

void ProgressHud::setLabelColor(const Color &c)
{
    _labelColor = c;
    _label->setTextColor(c);
    _details->setTextColor(c);
}

void ProgressHud::setCustomView(View *view)
{
    // Without this check, setting the same view again would delete the view about to be kept.
    if (_customView == view)
        return;
    // The pointer is a QPointer, so a custom view already deleted elsewhere reads as null and the
    // delete does nothing.
    delete _customView.data();
    _customView = view;
    if (view)
        addSubview(view);
    updateIndicator();
}

void ProgressHud::setProgress(double progress)
{
    _progress = qBound(0.0, progress, 1.0);
    _ring->setProgress(_progress);
}

void ProgressHud::setOpacity(double opacity)
{
    // Applies to the painted panel only; the fade uses the view's alpha, which is separate.
    _opacity = opacity;
    update();
}

void ProgressHud::setPanelColor(const Color &c)
{
    _panelColor = c;
    update();
}

void ProgressHud::setMargin(double margin)
{
    _margin = margin;
    setNeedsLayout();
}

void ProgressHud::setXOffset(double offset)
{
    _xOffset = offset;
    setNeedsLayout();
}

void ProgressHud::setYOffset(double offset)
{
    _yOffset = offset;
    setNeedsLayout();
}

void ProgressHud::setMinSize(const Size &size)
{
    _minSize = size;
    setNeedsLayout();
}

void ProgressHud::setSquare(bool on)
{
    _square = on;
    setNeedsLayout();
}

void ProgressHud::setCornerRadius(double r)
{
    _panelRadius = r;
    update();
}

void ProgressHud::setDimBackground(bool on)
{
    _dim = on;
    update();
}

void ProgressHud::setCompletion(QObject *context, std::function<void()> completion)
{
    _completionContext = context;
    _completion = std::move(completion);
}

void ProgressHud::updateIndicator()
{
    const bool spin = _mode == Mode::Indeterminate;
    if (spin)
        _spinner->startAnimating();
    else
        _spinner->stopAnimating();
    _ring->setHidden(_mode != Mode::Determinate);
    if (_customView)
        _customView->setHidden(_mode != Mode::CustomView);
    // Another indicator can have another size, which changes the panel.
    setNeedsLayout();
}

ProgressHud::~ProgressHud()
{
    // The waiting timer's callback captures this overlay, so it is stopped before the overlay
    // goes.
    cancelDelayedHide();
}

void ProgressHud::cancelDelayedHide()
{
    if (_delayedHide)
        _delayedHide->invalidate();
    _delayedHide.reset();
}

void ProgressHud::show(bool animated)
{
    // A show cancels a hide still waiting for its delay, as the platform's overlay does.
    cancelDelayedHide();
    // Makes stale both a hide waiting for the minimum time and the end of a fade-out still
    // running. Otherwise that end would hide, and perhaps delete, an overlay just shown again.
    ++_generation;
    _showing = true;
    _shownAt = sys::Clock::now();
    setHidden(false);
    // Starts the spinner again, which the end of the last hide stopped.
    updateIndicator();
    // Laid out on the next pass: the view it covers may still be in its constructor.
    setNeedsLayout();
    if (animated)
        animate(this, kAnimation, [this] { setAlpha(1); });
    else
        setAlpha(1);
}

void ProgressHud::hide(bool animated)
{
    if (!_showing)
        return;
    const double shown = sys::Clock::now() - _shownAt;
    // With a minimum of 1 second, a hide 0.3 seconds after the show waits another 0.7. The overlay
    // counts as showing until then. If several hides wait, the first to finish raises the
    // generation and the rest do nothing.
    if (_minShowTime > 0 && shown < _minShowTime) {
        const quint64 generation = _generation;
        sys::dispatchAfter(_minShowTime - shown, this, [this, animated, generation] {
            // A show in between starts a new minimum time and cancels this hide.
            if (generation == _generation)
                finishHide(animated);
        });
        return;
    }
    finishHide(animated);
}

void ProgressHud::hide(bool animated, double afterDelay)
{
    // A later delayed hide replaces an earlier one.
    cancelDelayedHide();
    // The timer ends in the plain hide, so the minimum show time still applies after the delay. If
    // the overlay was hidden meanwhile, that call returns at once.
    _delayedHide = sys::Timer::scheduled(afterDelay, false, this, [this, animated] {
        _delayedHide.reset();
        hide(animated);
    });
}

void ProgressHud::finishHide(bool animated)
{
    if (!_showing)
        return;
    // Cleared when the fade starts, not when it ends, so a second hide during the fade is ignored.
    _showing = false;
    const quint64 generation = ++_generation;
    // The overlay may be deleted during the fade, so its end checks a guarded pointer first.
    QPointer<ProgressHud> self(this);
    auto done = [self, generation](bool) {
        if (!self || self->_generation != generation)
            return;
        self->setHidden(true);
        self->_spinner->stopAnimating();
        QPointer<QObject> context = self->_completionContext;
        // Copied so that a completion which calls setCompletion() does not destroy the function
        // being run.
        auto completion = self->_completion;
        if (self->_removeOnHide) {
            // Leaving the superview at once means hudForView() no longer finds it; the deletion
            // itself waits for the event loop.
            self->removeFromSuperview();
            self->deleteLater();
        }
        if (context && completion)
            completion();
    };
    if (animated)
        animate(
            this, kAnimation, [this] { setAlpha(0); }, done);
    else {
        // Without animation the same ending runs directly, so the completion has run before this
        // method returns.
        setAlpha(0);
        done(true);
    }
}

View *ProgressHud::hitTest(const Point &p)
{
    // The overlay covers its view; with interaction on it takes touches anywhere on it.
    if (isHidden() || !isUserInteractionEnabled() || !pointInside(p))
        return nullptr;
    // Answers with the overlay itself and not a child, so a custom view gets no touches through
    // this test.
    return this;
}

void ProgressHud::layoutSubviews()
{
    View::layoutSubviews();
    // Leaves room for the panel's own margins and the same again outside it: at width 320 and
    // margin 20 text gets 240, and the panel around it 280.
    const double maxWidth = width() - 4 * _margin;
    // Stays null in text mode, and in custom-view mode without a view; the labels alone then size
    // the panel.
    View *indicator = nullptr;
    if (_mode == Mode::Indeterminate)
        indicator = _spinner;
    else if (_mode == Mode::Determinate)
        indicator = _ring;
    else if (_mode == Mode::CustomView)
        indicator = _customView;
    const Size ind = indicator ? indicator->frame().size() : Size(0, 0);
    const Size lab = _labelText.isEmpty()
        ? Size(0, 0)
        : Size(qMin(lineWidth(_labelText, _labelFont), maxWidth), _labelFont.lineHeight());
    const Size det = _detailsText.isEmpty()
        ? Size(0, 0)
        : _details->sizeThatFits(Size(maxWidth, kGreatestFinite));
    double w = qMax(ind.width(), qMax(lab.width(), qMin(det.width(), maxWidth)));
    double h = ind.height();
    // The padding goes only between parts that are there: a ring of 37 and a label line of 20 make
    // 37 + 4 + 20 = 61.
    if (lab.height() > 0)
        h += (h > 0 ? kHudPadding : 0) + lab.height();
    if (det.height() > 0)
        h += (h > 0 ? kHudPadding : 0) + det.height();
    Size panel(w + 2 * _margin, h + 2 * _margin);
    if (_square) {
        const double side = qMax(panel.width(), panel.height());
        panel = Size(side, side);
    }
    // The minimum comes after squaring, so a minimum that is not square can still give an oblong
    // panel.
    panel = panel.expandedTo(_minSize);
    _panel = Rect((width() - panel.width()) / 2 + _xOffset,
        (height() - panel.height()) / 2 + _yOffset, panel.width(), panel.height());
    // Squaring or the minimum size can make the panel taller than its contents, which are then
    // centred: 61 in a panel of 141 starts 40 below its top.
    double y = _panel.top() + (panel.height() - h) / 2;
    const double cx = _panel.center().x();
    if (indicator) {
        indicator->setFrame(Rect(cx - ind.width() / 2, y, ind.width(), ind.height()));
        y += ind.height() + kHudPadding;
    }
    _label->setHidden(_labelText.isEmpty());
    _label->setFrame(Rect(cx - lab.width() / 2, y, lab.width(), lab.height()));
    if (lab.height() > 0)
        y += lab.height() + kHudPadding;
    _details->setHidden(_detailsText.isEmpty());
    _details->setFrame(
        Rect(cx - qMin(det.width(), maxWidth) / 2, y, qMin(det.width(), maxWidth), det.height()));
    // The panel is painted by draw() and is no child view, so a new rectangle shows only after a
    // repaint.
    update();
}

void ProgressHud::draw(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (_dim) {
        // Clear in the middle and darkest at a radius of the shorter side; beyond that the last
        // colour carries on. Painted before the panel, so it does not darken it.
        QRadialGradient g(bounds().center(), qMin(width(), height()));
        g.setColorAt(0, QColor(0, 0, 0, 0));
        g.setColorAt(1, QColor(0, 0, 0, 190));
        painter.fillRect(bounds(), g);
    }
    QColor c = _panelColor.toQColor();
    // Replaces the alpha of the panel colour, so any transparency given in setPanelColor() has no
    // effect.
    c.setAlphaF(_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c);
    painter.drawRoundedRect(_panel, _panelRadius, _panelRadius);
    painter.restore();
}

}  // namespace ui
