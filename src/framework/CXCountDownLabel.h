// A label that counts from one number to another, a step each display frame, big steps first.
#pragma once

#include "ui/Label.h"

#include <functional>
#include <memory>

namespace ui {
class DisplayLink;
}

class CXCountDownLabel : public ui::Label {
    Q_OBJECT
public:
    // The owner sets the label's text from the number it is given.
    using Handler = std::function<void(CXCountDownLabel *label, qint64 current, bool finished)>;

    explicit CXCountDownLabel(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~CXCountDownLabel() override;

    qint64 startNumber() const { return _start; }
    void setStartNumber(qint64 number);  // also the current number
    qint64 endNumber() const { return _end; }
    void setEndNumber(qint64 number);
    qint64 currentNumber() const { return _current; }
    void setCurrentNumber(qint64 number);
    // A fixed step per frame; 0 chooses the square root of the distance.
    quint64 countInterval() const { return _interval; }
    void setCountInterval(quint64 interval);
    Handler countDownHandeler() const { return _handler; }
    void setCountDownHandeler(Handler handler) { _handler = std::move(handler); }
    // Exists only while counting.
    ui::DisplayLink *countDownTimer() const { return _link.get(); }

    void setStartNumber(qint64 start, qint64 end, Handler handler);
    void start();
    // Reports the current number as finished, as the points screen expects to stop its text.
    void pause();
    void resume();

private:
    void step();
    void report(bool finished);
    void stopLink();

    qint64 _start = 0;
    qint64 _end = 0;
    qint64 _current = 0;
    quint64 _interval = 0;
    Handler _handler;
    std::unique_ptr<ui::DisplayLink> _link;
    std::unique_ptr<ui::DisplayLink> _ended;
};
