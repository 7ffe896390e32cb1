/*
 * Moves a number towards its end value once per display frame and hands each value to the handler.
 * start creates the display link, step advances the number, and stopLink drops the link when the
 * end is reached; pause keeps the link, so resume can carry on. Set the numbers and the handler
 * before calling start.
 */
#include "framework/CXCountDownLabel.h"

#include "ui/DisplayLink.h"

#include <cmath>

CXCountDownLabel::CXCountDownLabel(const ui::Rect &frame, ui::View *superview)
    : ui::Label(frame, superview)
{
    setFont(ui::Font::system(20));
    setTextAlignment(ui::TextAlignment::Center);
}

CXCountDownLabel::~CXCountDownLabel() = default;

void CXCountDownLabel::setStartNumber(qint64 number)
{
    if (_start != number)
        _start = number;
    setCurrentNumber(number);
}

void CXCountDownLabel::setEndNumber(qint64 number)
{
    if (_end != number)
        _end = number;
}

void CXCountDownLabel::setCurrentNumber(qint64 number)
{
    if (_current != number)
        _current = number;
}

void CXCountDownLabel::setCountInterval(quint64 interval)
{
    if (_interval != interval)
        _interval = interval;
}

void CXCountDownLabel::setStartNumber(qint64 start, qint64 end, Handler handler)
{
    setStartNumber(start);
    setEndNumber(end);
    setCountDownHandeler(std::move(handler));
}

void CXCountDownLabel::start()
{
    if (_current == _end) {
        report(true);
        return;
    }
    // A link that exists, paused or not, is left as it is, so a paused count needs resume, not
    // start.
    if (!_link) {
        _ended.reset();
        _link = std::make_unique<ui::DisplayLink>(this, [this] { step(); });
        _link->add();
    }
}

void CXCountDownLabel::pause()
{
    if (_link)
        _link->setPaused(true);
    report(true);
}

void CXCountDownLabel::resume()
{
    if (_link)
        _link->setPaused(false);
}

void CXCountDownLabel::step()
{
    const bool up = _end > _current;
    const quint64 distance = quint64(up ? _end - _current : _current - _end);
    // The stride never exceeds the distance, so the count lands exactly on the end. From 0 to 100
    // with interval 0 it goes 10, 19, 28; an interval of 30 with 20 left moves 20.
    quint64 stride;
    if (_interval > distance)
        stride = distance;
    else if (_interval != 0)
        stride = _interval;
    else
        stride = quint64(std::sqrt(float(distance)));
    _current = up ? _current + qint64(stride) : _current - qint64(stride);
    const bool finished = _current == _end;
    if (finished)
        stopLink();
    report(finished);
}

void CXCountDownLabel::report(bool finished)
{
    if (_handler) {
        const Handler handler = _handler;
        handler(this, _current, finished);
    }
}

void CXCountDownLabel::stopLink()
{
    if (!_link)
        return;
    _link->invalidate();
    // Kept aside until later: this may run inside the link's own frame.
    _ended = std::move(_link);
}
