/*
 * Runs a stored block on a tap and shows a countdown in the button's title. A tap goes through
 * setup to the block; in this code only a call to began starts the count, so the caller decides
 * when. A repeating one-second timer then drives countdown, which keeps the button disabled until
 * the count is used up. end jumps to that same last step.
 */
#include "shell/ZQCountdownButton.h"

#include "framework/UIColorQMConstant.h"
#include "sys/Format.h"
#include "sys/Timer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>

ZQCountdownButton::ZQCountdownButton(const ui::Rect &frame, ui::View *superview)
    : ui::Button(ui::Button::Type::Custom, superview)
{
    setFrame(frame);
    setTitle(kTitle);
    addTarget(
        this, [this](ui::Control *) { setup(); }, ui::Control::kTouchUpInside);
}

ZQCountdownButton::~ZQCountdownButton()
{
    // timer() shares ownership, so dropping the member alone might not stop the ticking.
    if (_timer)
        _timer->invalidate();
}

void ZQCountdownButton::layoutSubviews()
{
    // The orange background follows the button's size.
    const ui::Size size = bounds().size();
    if (size != _backgroundSize && !size.isEmpty()) {
        _backgroundSize = size;
        setBackgroundImage(ui::Image::solid(UIColorQMConstant::zq_orange_800(), size));
    }
    ui::Button::layoutSubviews();
}

double ZQCountdownButton::fittingWidth() const
{
    const ui::Font font = titleLabel()->font();
    double widest = 0;
    for (const QString &title : {kTitle, kAgainTitle, sys::format(kCountingFormat, kSeconds)})
        widest = std::max(widest, ui::singleLineSize(title, font).width());
    return std::ceil(widest) + 2 * kTitleMargin;
}

void ZQCountdownButton::countdownClick(std::function<void()> block)
{
    _click = std::move(block);
    setup();
}

void ZQCountdownButton::setup()
{
    if (_click)
        _click();
}

void ZQCountdownButton::began()
{
    if (!_timer) {
        _timer = sys::Timer::scheduled(1.0, true, this, [this] { countdown(); });
        _remaining = kSeconds;
    }
    countdown();
}

// Shows the count, then lowers it: began displays 60 and leaves 59, the 59th tick displays 1 and
// leaves 0, and the 60th enables the button again.
void ZQCountdownButton::countdown()
{
    setEnabled(false);
    if (_remaining <= 0) {
        setTitle(kAgainTitle);
        setEnabled(true);
        if (_timer)
            _timer->invalidate();
        _timer.reset();
        return;
    }
    const QString text = sys::format(kCountingFormat, _remaining);
    titleLabel()->setText(text);
    setTitle(text, ui::Control::kDisabled);
    --_remaining;
}

void ZQCountdownButton::end()
{
    _remaining = 0;
    countdown();
}
