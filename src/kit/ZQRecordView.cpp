/*
 * Draws the recording overlay and counts time while the record button is held. The owner forwards
 * the button's touch events: touch down resets the display and starts a repeating timer, drags
 * swap the hint and picture, and either touch up stops the timer. Each tick advances the counter,
 * from which the seconds, the countdown and timelength() are derived, and asks the delegate for
 * the level that sizes the ring. Sending or cancelling the recording is left to the owner.
 */
#include "kit/ZQRecordView.h"

#include "common/ZQCFTimer.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

void zqRecordViewStyleLabel(ui::Label *label, double size, const ui::Color &color)
{
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
}

QString zqRecordViewSeconds(qint64 seconds)
{
    return QStringLiteral("%1\"").arg(seconds);
}

}  // namespace

ZQRecordView::ZQRecordView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    const double width = frame.width();
    const double height = frame.height();
    // A 200 x 200 overlay gets a 155 x 155 panel and, after the 30-point margins below, a 95 x 95
    // inner circle. The corner radii are half the height, so the shapes are true circles only when
    // the overlay is square.
    _recordView = new ui::View(ui::Rect(22, 0, width - 45, height - 45), this);
    _recordView->setBackgroundColor(ui::Color::clear());
    const ui::Rect panel(0, 0, width - 45, height - 45);

    _roundView = new ui::View(panel, _recordView);
    _roundView->setBackgroundColor(ui::Color::hex(QStringLiteral("#ffcc80")));
    _roundView->setCornerRadius(panel.height() / 2);

    _showView = new ui::View(panel.adjusted(30, 30, -30, -30), _recordView);
    _showView->setBackgroundColor(ui::Color::whiteColor());
    _showView->setClipsToBounds(true);
    _showView->setCornerRadius(_showView->frame().height() / 2);

    const ui::Rect circle(0, 0, _showView->frame().width(), _showView->frame().height());
    _recordAnimationView = new ui::ImageView(ui::Image::named(QStringLiteral("ic_record_n")));
    _recordAnimationView->setFrame(circle);
    _showView->addSubview(_recordAnimationView);

    _tLable = new ui::Label(
        ui::Rect(10, circle.height() - 30, circle.width() - 20, 25), _recordAnimationView);
    zqRecordViewStyleLabel(_tLable, 12, ui::Color::hex(QStringLiteral("#6d6e6e")));
    _tLable->setText(zqRecordViewSeconds(0));

    // Put into the circle only for the last ten seconds.
    _countdownLable = new ui::Label(ui::Rect(0, (circle.height() - 50) / 2, circle.width(), 50));
    zqRecordViewStyleLabel(_countdownLable, 50, ui::Color::hex(QStringLiteral("#ff9100")));

    _textLabel = new ui::Label(ui::Rect(10, height - 35, width - 20, 25), this);
    zqRecordViewStyleLabel(_textLabel, 12, ui::Color::hex(QStringLiteral("#9d9e9e")));
    _textLabel->setCornerRadius(5);
    _textLabel->setBorderColor(ui::Color::rgba(1, 0, 0, 0.5));
    _textLabel->setText(kHintInside);
}

ZQRecordView::~ZQRecordView()
{
    stopTimer();
    // Views taken out of the hierarchy belong to this overlay.
    for (ui::View *view :
        {static_cast<ui::View *>(_tLable), static_cast<ui::View *>(_countdownLable),
            static_cast<ui::View *>(_recordAnimationView)}) {
        // The picture comes last in the list because _tLable may still be its subview and must be
        // examined before the picture is deleted. A view that still has a superview is left to it.
        if (!view->superview())
            delete view;
    }
}

void ZQRecordView::setDelegate(ZQRecordViewDelegate *delegate, QObject *context)
{
    // The delegate is used only while `context` is alive, so passing a null context amounts to
    // having no delegate.
    _delegate = delegate;
    _delegateContext = context;
}

bool ZQRecordView::isTicking() const
{
    return _timer && _timer->isValid();
}

void ZQRecordView::stopTimer()
{
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

void ZQRecordView::timerTick()
{
    setVoiceImage();
}

void ZQRecordView::recordButtonTouchDown()
{
    _textLabel->setText(kHintInside);
    _ticks = 0;
    _tLable->setText(zqRecordViewSeconds(0));
    // Undoes what an earlier hold may have left: the countdown in place of the picture, or the
    // seconds label taken out by a drag outside.
    _countdownLable->removeFromSuperview();
    _showView->addSubview(_recordAnimationView);
    _recordAnimationView->addSubview(_tLable);
    _recordAnimationView->setImage(ui::Image::named(QStringLiteral("ic_record_n")));
    stopTimer();
    _timer = ZQCFTimer::scheduledTimerWithTimeInterval(
        kTickInterval, this, &ZQRecordView::timerTick, ZQCFTimer::RunLoopMode::Default);
}

void ZQRecordView::recordButtonTouchUpInside()
{
    // The tick count is kept, so timelength() still gives the length of the hold until the next
    // touch down.
    stopTimer();
}

void ZQRecordView::recordButtonTouchUpOutside()
{
    stopTimer();
}

void ZQRecordView::recordButtonDragOutside()
{
    _textLabel->setText(kHintOutside);
    // The timer keeps running and the detached label keeps receiving its text, so it is up to date
    // when a drag inside puts it back.
    _tLable->removeFromSuperview();
    _recordAnimationView->setImage(ui::Image::named(QStringLiteral("ic_sound-record_n")));
}

void ZQRecordView::recordButtonDragInside()
{
    _textLabel->setText(kHintInside);
    _recordAnimationView->addSubview(_tLable);
    _recordAnimationView->setImage(ui::Image::named(QStringLiteral("ic_record_n")));
}

void ZQRecordView::setVoiceImage()
{
    // The counter advances only here, so an override that does not call this version leaves
    // timelength() at 0. Five ticks of 0.2 seconds make one second: tick 7 shows 1.
    ++_ticks;
    const qint64 seconds = _ticks / 5;
    _tLable->setText(zqRecordViewSeconds(seconds));

    // No delegate counts as silence. The inset runs from 30 at level 0, where the ring is hidden
    // exactly behind the white circle, to 0 at level 1, where it fills the panel. Level 0.5 insets
    // a 155-point panel by 15, giving a ring 125 wide with radius 62.5.
    const double level = std::clamp(delegate() ? delegate()->getAudioMeter() : 0.0, 0.0, 1.0);
    const double inset = (1 - level) * 30;
    const ui::Rect panel(0, 0, _recordView->frame().width(), _recordView->frame().height());
    const ui::Rect ring = panel.adjusted(inset, inset, -inset, -inset);
    _roundView->setFrame(ring);
    _roundView->setCornerRadius(ring.height() / 2);

    // Above 50 seconds (the 251st tick on): the countdown to 60 replaces the picture.
    if (_ticks > 250) {
        // Tick 251 shows 10, tick 255 shows 9 and tick 300 shows 0. These calls repeat on every
        // later tick.
        _recordAnimationView->removeFromSuperview();
        _showView->addSubview(_countdownLable);
        _countdownLable->setText(QString::number(60 - seconds));
    }
    _recordView->setNeedsDisplay();
}
