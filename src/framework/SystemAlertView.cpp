#include "framework/SystemAlertView.h"

#include "common/AlertView.h"
#include "sys/Dispatch.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

// The two style lists are the same, in the same order.
static_assert(int(AlertView::Style::LoginAndPasswordInput)
    == int(ui::AlertView::Style::LoginAndPasswordInput));
static_assert(int(AlertView::Style::PlainTextInput) == int(ui::AlertView::Style::PlainTextInput));

// Forwards the platform alert's delegate calls to the common alert and its delegate.
class SystemAlertView::Bridge : public ui::AlertViewDelegate {
public:
    explicit Bridge(SystemAlertView *owner) : _owner(owner) { }

    void clickedButtonAtIndex(ui::AlertView *, int index) override
    {
        if (::AlertViewDelegate *d = _owner->delegate())
            d->alertView(*_owner, index);
    }
    bool alertViewShouldEnableFirstOtherButton(ui::AlertView *) override
    {
        ::AlertViewDelegate *d = _owner->delegate();
        return !d || d->alertViewShouldEnableFirstOtherButton(*_owner);
    }
    void willDismissWithButtonIndex(ui::AlertView *alert, int) override
    {
        _owner->_lastTexts.clear();
        for (int i = 0; alert->textFieldAtIndex(i); ++i)
            _owner->_lastTexts << alert->textFieldAtIndex(i)->text();
    }
    void didDismissWithButtonIndex(ui::AlertView *, int) override
    {
        _owner->_alert = nullptr;
        // Released after the platform alert has finished its own dismissal call.
        if (auto keep = std::move(_owner->_keepAlive))
            sys::dispatchMain(nullptr, [keep] {});
    }

private:
    SystemAlertView *_owner;
};

SystemAlertView::SystemAlertView(const QString &title, const QString &message,
    const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : _title(title),
      _message(message),
      _cancelTitle(cancelButtonTitle),
      _otherTitles(otherButtonTitles),
      _bridge(std::make_unique<Bridge>(this))
{ }

SystemAlertView::~SystemAlertView()
{
    // Nobody is left to hear it: the platform alert closes without calling back.
    if (_alert) {
        _alert->setDelegate(nullptr);
        _alert->dismissWithClickedButtonIndex(-1, false);
    }
}

std::shared_ptr<AlertView> SystemAlertView::make(
    const QString &title, const QString &message, const QString &cancelButtonTitle)
{
    return std::make_shared<SystemAlertView>(title, message, cancelButtonTitle);
}

QString SystemAlertView::textFieldTextAtIndex(qint64 index) const
{
    if (_alert) {
        const ui::TextField *field = _alert->textFieldAtIndex(int(index));
        return field ? field->text() : QString();
    }
    return index >= 0 && index < _lastTexts.size() ? _lastTexts[int(index)] : QString();
}

void SystemAlertView::show()
{
    if (_alert)
        return;
    _lastTexts.clear();
    auto *alert = new ui::AlertView(_title, _message, _bridge.get(), _cancelTitle, _otherTitles);
    alert->setAlertViewStyle(static_cast<ui::AlertView::Style>(static_cast<int>(_style)));
    _alert = alert;
    _keepAlive = weak_from_this().lock();
    // A platform alert deleted without a dismissal (its window closed from outside) reports
    // nothing: the alert lets go of itself then too, or it would keep itself for good.
    QObject::connect(alert, &QObject::destroyed, &_context, [this] {
        if (auto keep = std::move(_keepAlive))
            sys::dispatchMain(nullptr, [keep] {});
    });
    alert->show();
}

bool SystemAlertView::isVisible() const
{
    return _alert && _alert->isVisible();
}

void SystemAlertView::dismissWithClickedButtonIndex(qint64 index)
{
    if (_alert)
        _alert->dismissWithClickedButtonIndex(int(index), false);
}

ui::AlertView *SystemAlertView::platformAlert() const
{
    return _alert;
}
