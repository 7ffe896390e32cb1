// The code button of password recovery: a tap runs the caller's block, and `began` counts 60
// seconds down in its title before it offers "重新获取".
#pragma once

#include "ui/Button.h"

#include <QString>

#include <functional>
#include <memory>

namespace sys {
class Timer;
}

class ZQCountdownButton final : public ui::Button {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("获取验证码");
    static inline const QString kAgainTitle = QStringLiteral("重新获取");
    static inline const QString kCountingFormat = QStringLiteral("%ld秒后重新获取");
    static constexpr qint64 kSeconds = 60;
    static constexpr double kTitleMargin = 8;

    explicit ZQCountdownButton(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQCountdownButton() override;

    // Keeps the block and runs it at once; every later tap runs it again.
    void countdownClick(std::function<void()> block);
    const std::function<void()> &click() const { return _click; }
    void setup();
    // Starts the countdown unless one runs; either way one step is taken at once.
    void began();
    void countdown();
    // Ends a running countdown at once.
    void end();

    // As wide as the widest of its titles needs ("60秒后重新获取"), with a margin each side, so
    // that no title is cut short.
    double fittingWidth() const;

    std::shared_ptr<sys::Timer> timer() const { return _timer; }
    qint64 remainingSeconds() const { return _remaining; }

    void layoutSubviews() override;

private:
    std::function<void()> _click;
    std::shared_ptr<sys::Timer> _timer;
    qint64 _remaining = 0;
    ui::Size _backgroundSize;
};
