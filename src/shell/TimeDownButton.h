// A countdown button with a delegate (the wallet's code buttons): "%ds后重新获取" counts down
// in its disabled title while its users keep it disabled.
#pragma once

#include "kit/ZQBGButton.h"

#include <QPointer>
#include <QString>

#include <memory>

class ZQTimer;

class TimeDownButtonDelegate {
public:
    virtual ~TimeDownButtonDelegate();
    virtual void timeDownFinished() = 0;
    // Seconds elapsed since the start.
    virtual void timeChanged(qint32 elapsed);
};

class TimeDownButton final : public ZQBGButton {
    Q_OBJECT
public:
    static inline const QString kAgainText = QStringLiteral("重新获取");
    static inline const QString kStartFormat = QStringLiteral("%ds后%@");
    static inline const QString kTickFormat = QStringLiteral("%ds后 %@");

    explicit TimeDownButton(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~TimeDownButton() override;

    void startTimeDown(qint32 seconds);
    // Keeps the title as the idle title too, except a disabled one once an idle title exists.
    void setTitle(const QString &title, int state = ui::Control::kNormal);

    TimeDownButtonDelegate *delegate() const;
    void setDelegate(TimeDownButtonDelegate *delegate);

    qint32 time() const { return _time; }
    qint32 total() const { return _total; }
    const QString &sourceTitle() const { return _sourceTitle; }
    std::shared_ptr<ZQTimer> timer() const { return _timer; }

    void one_second_pass();

private:
    std::shared_ptr<ZQTimer> _timer;
    qint32 _time = 0;
    qint32 _total = 0;
    QString _sourceTitle;
    TimeDownButtonDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateGuard;
    bool _delegateIsObject = false;
};
