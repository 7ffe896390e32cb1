// An alert view as the common module sees it: input style, text fields, a delegate, values
// attached for the alert's lifetime, and showing. The UI layer's alert comes in by subclassing.
#pragma once

#include <QString>

#include <any>
#include <map>

class AlertView;

// Receives an alert view's button taps and decides whether its first other button is enabled.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate();
    virtual void alertView(AlertView &alertView, qint64 buttonIndex);
    virtual bool alertViewShouldEnableFirstOtherButton(AlertView &alertView);
};

class AlertView : public AlertViewDelegate {
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

    ~AlertView() override;

    virtual Style alertViewStyle() const = 0;
    // Text of the alert's input field at the index; empty when it has no such field.
    virtual QString textFieldTextAtIndex(qint64 index) const = 0;
    virtual void show() = 0;

    // Not owned. A subclass reports a tap as delegate()->alertView(*this, index), the cancel
    // button being 0 and the other buttons following in order, and asks
    // alertViewShouldEnableFirstOtherButton whenever an input field's text changes.
    AlertViewDelegate *delegate() const { return _delegate; }
    void setDelegate(AlertViewDelegate *delegate) { _delegate = delegate; }

    // Values attached to the alert and released with it.
    void setAttachedValue(const QString &key, std::any value);
    std::any attachedValue(const QString &key) const;
    void removeAttachedValues();

    // As its own delegate the alert answers through the completion block attached to it.
    void alertView(AlertView &alertView, qint64 buttonIndex) override;
    bool alertViewShouldEnableFirstOtherButton(AlertView &alertView) override;

private:
    AlertViewDelegate *_delegate = nullptr;
    std::map<QString, std::any> _attached;
};
