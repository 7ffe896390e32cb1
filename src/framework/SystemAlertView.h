// The common module's alert view shown as the UI layer's system-style alert: taps, the first
// other button's state and the input fields' texts go through the common interface.
#pragma once

#include "common/AlertView.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace ui {
class AlertView;
}

class SystemAlertView : public ::AlertView, public std::enable_shared_from_this<SystemAlertView> {
public:
    // The cancel button, when given, has index 0 and the other buttons follow in order.
    SystemAlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
        const QStringList &otherButtonTitles = {});
    ~SystemAlertView() override;

    // Fits the account manager's alert factory: a title, a message and one button.
    static std::shared_ptr<::AlertView> make(
        const QString &title, const QString &message, const QString &cancelButtonTitle);

    Style alertViewStyle() const override { return _style; }
    void setAlertViewStyle(Style style) { _style = style; }
    // While the alert shows, its field's text; after it closed, the text it had then.
    QString textFieldTextAtIndex(qint64 index) const override;
    // Shows a new platform alert each time. An alert held by a shared pointer keeps itself
    // alive until it closes, as shown alerts are on the platform.
    void show() override;
    bool isVisible() const;
    // Closes it from code: no tap is reported.
    void dismissWithClickedButtonIndex(qint64 index);
    // The platform alert while it shows; null otherwise.
    ui::AlertView *platformAlert() const;

private:
    class Bridge;

    QString _title;
    QString _message;
    QString _cancelTitle;
    QStringList _otherTitles;
    Style _style = Style::Default;
    QStringList _lastTexts;
    std::unique_ptr<Bridge> _bridge;
    QPointer<ui::AlertView> _alert;
    std::shared_ptr<SystemAlertView> _keepAlive;
    // The context of the platform alert's destruction report, gone with this alert.
    QObject _context;
};
