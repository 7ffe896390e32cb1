// The SMS code button of the module's forms: once a code is asked for it disables itself and
// counts the seconds before another may be asked for, then shows its first title again.
#pragma once

#include "pay/screens/ZQPBorderButton.h"
#include "ui/WeakDelegate.h"

#include <memory>

class ZQTimer;

// Both optional.
class ZQPTimeDownButtonDelegate {
public:
    virtual ~ZQPTimeDownButtonDelegate() = default;
    // After every tick, with the seconds elapsed (1 after the first).
    virtual void timeChanged(int time) { Q_UNUSED(time); }
    // Once, when the elapsed seconds reach the length.
    virtual void timeDownFinished() { }
};

class ZQPTimeDownButton final : public ZQPBorderButton {
    Q_OBJECT
public:
    static inline const QString kAgainTitle = QStringLiteral("重新获取");
    static inline const QString kCountFormat = QStringLiteral("%@(%ds)");
    static constexpr int kDefaultTimeval = 60;

    explicit ZQPTimeDownButton(ui::View *superview = nullptr);
    ~ZQPTimeDownButton() override;

    int timeval() const { return _timeval; }
    void setTimeval(int seconds) { _timeval = seconds; }
    ZQPTimeDownButtonDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQPTimeDownButtonDelegate *delegate) { _delegate = delegate; }
    int time() const { return _time; }
    QString source_title() const { return _sourceTitle; }
    bool isCounting() const { return _timer != nullptr; }
    // The running one-second timer; none while idle.
    std::weak_ptr<ZQTimer> timer() const { return _timer; }

    // The title shown again when a count-down ends follows the titles set here, except that a
    // disabled-state title does not replace one already kept.
    void setTitle(const QString &title, int state = kNormal);

    // Disables the button and counts `timeval` seconds on the run loop's default mode; a
    // length of 0 or less ends at once.
    void startTimeDown();
    Q_INVOKABLE void one_second_pass();

private:
    void showRemaining();
    void finish();

    int _timeval = kDefaultTimeval;
    ui::WeakDelegate<ZQPTimeDownButtonDelegate> _delegate;
    int _time = 0;
    QString _sourceTitle;
    std::shared_ptr<ZQTimer> _timer;
};
