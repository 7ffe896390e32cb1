// The system-style alert: title, message, buttons (cancel first), optional text inputs, shown
// in its own window above the app; reports through a delegate or a completion callback. Once
// shown it belongs to its window, which deletes it soon after it closes (make it with new).
#pragma once

#include "ui/View.h"

#include <QPointer>

#include <functional>

namespace ui {

class AlertView;
class Button;
class Label;
class PopupWindow;
class TextField;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView *alert, int index)
    {
        Q_UNUSED(alert);
        Q_UNUSED(index);
    }
    virtual void alertViewCancel(AlertView *alert) { Q_UNUSED(alert); }
    virtual void willPresentAlertView(AlertView *alert) { Q_UNUSED(alert); }
    virtual void didPresentAlertView(AlertView *alert) { Q_UNUSED(alert); }
    virtual void willDismissWithButtonIndex(AlertView *alert, int index)
    {
        Q_UNUSED(alert);
        Q_UNUSED(index);
    }
    virtual void didDismissWithButtonIndex(AlertView *alert, int index)
    {
        Q_UNUSED(alert);
        Q_UNUSED(index);
    }
    // Asked when the alert shows and whenever one of its text inputs changes.
    virtual bool alertViewShouldEnableFirstOtherButton(AlertView *alert)
    {
        return alert != nullptr;
    }
};

class AlertView : public View {
    Q_OBJECT
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };
    static constexpr double kWidth = 270;

    // The cancel button, when given, has index 0 and the other buttons follow in order.
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
        const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});
    ~AlertView() override;

    // Block form: makes, shows and returns an alert whose taps go to `completion` (with the
    // button's index) while `context` lives.
    static AlertView *show(const QString &title, const QString &message,
        const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QObject *context,
        std::function<void(AlertView *, int)> completion);
    // Alerts showing now, front last.
    static QList<AlertView *> visibleAlerts();

    QString title() const { return _title; }
    void setTitle(const QString &title);
    QString message() const { return _message; }
    void setMessage(const QString &message);
    AlertViewDelegate *delegate() const { return _delegate; }
    void setDelegate(AlertViewDelegate *delegate) { _delegate = delegate; }
    // Replaces the delegate's tap report: runs with the tapped index while `context` lives.
    void setCompletion(QObject *context, std::function<void(AlertView *, int)> completion);

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(_titles.size()); }
    QString buttonTitleAtIndex(int index) const { return _titles.value(index); }
    int cancelButtonIndex() const { return _cancelIndex; }
    void setCancelButtonIndex(int index);
    // -1 when there is no other button.
    int firstOtherButtonIndex() const;
    Button *buttonAtIndex(int index) const;
    // Made when the alert first shows; null before.
    Label *messageLabel() const { return _messageLabel; }

    Style alertViewStyle() const { return _style; }
    void setAlertViewStyle(Style style);
    // The inputs of the text styles (login and password has two); null otherwise.
    TextField *textFieldAtIndex(int index) const;

    void show();
    bool isVisible() const;
    // Dismisses from code: the delegate hears the dismissal but no tap.
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    void layoutSubviews() override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void build();
    void tapped(int index);
    void updateFirstOther();
    void dismiss(int index);

    QString _title;
    QString _message;
    AlertViewDelegate *_delegate = nullptr;
    QPointer<QObject> _completionContext;
    std::function<void(AlertView *, int)> _completion;
    bool _hasCompletion = false;
    QStringList _titles;
    int _cancelIndex = -1;
    Style _style = Style::Default;
    QList<TextField *> _fields;
    QList<Button *> _buttons;
    Label *_titleLabel = nullptr;
    Label *_messageLabel = nullptr;
    QPointer<PopupWindow> _window;
};

}  // namespace ui
