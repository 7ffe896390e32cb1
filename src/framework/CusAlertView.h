// The app's own modal alert: a rounded box with a title, a message, an optional content view and
// buttons, shown in one shared window at the alert level above the whole interface. A shown
// alert belongs to the alert stack and deletes itself once it has closed and reported; hold it
// in a QPointer.
#pragma once

#include "ui/Application.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace ui {
class Button;
class Control;
class Label;
class TapGesture;
class View;
class Window;
}  // namespace ui

class CusAlertView : public ui::ViewController {
    Q_OBJECT
public:
    // Whether the cancel button or the outside tap closed the alert, and the closing button's
    // position in buttons() (kNotFound for the outside tap, -1 without buttons).
    using Completion = std::function<void(bool cancelled, qint64 index)>;
    // Asked with the tapped button's index before the tap closes the alert; false keeps the
    // alert open and reports nothing (a form in the alert checks its input first).
    using ShouldDismiss = std::function<bool(qint64 index)>;

    // The app's main window and the shared alert window carry this tag.
    static constexpr int kWindowTag = 200;
    static constexpr double kAlertWidth = 268;
    static constexpr double kButtonHeight = 44;
    static constexpr double kKeyboardLift = 80;
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();
    static inline const QString kDiscardQuestion = QStringLiteral("是否放弃编辑？");
    static inline const QString kDiscardCancelTitle = QStringLiteral("取消");
    static inline const QString kDiscardTitle = QStringLiteral("放弃编辑");

    // Build, show through the stack and return the alert.
    static CusAlertView *showAlertWithTitle(const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles, ui::View *contentView,
        Completion completion);
    static CusAlertView *showAlertWithTitle(const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles, Completion completion);
    // The same with the app look.
    static CusAlertView *showSimpleAlertWithTitle(const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles, ui::View *contentView,
        Completion completion);
    static CusAlertView *showSimpleAlertWithTitle(const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles, Completion completion);
    // A screen left with unsaved input asks "是否放弃编辑？" (取消, 放弃编辑) in the app look;
    // `proceed` runs once 放弃编辑 answers.
    static CusAlertView *confirmDiscardingEdits(std::function<void()> proceed);
    // The app look, and a tap outside the box does nothing.
    static CusAlertView *showSimpleAlertNoDismissWithTitle(const QString &title,
        const QString &message, const QString &cancelTitle, const QStringList &otherTitles,
        ui::View *contentView, Completion completion);
    // No buttons and no report; closes itself `dismissDelay` seconds later.
    static CusAlertView *showAlertWithTitle(
        const QString &title, const QString &message, double dismissDelay);
    static CusAlertView *showAlertOnlyTitle(const QString &title, double dismissDelay);

    // A null or empty title list adds no buttons; the cancel button, when given, is index 0.
    CusAlertView(const QString &title, const QString &message, const QString &cancelTitle,
        const QStringList &otherTitles, ui::View *contentView, Completion completion);
    ~CusAlertView() override;

    // The index of the new button.
    qint64 addButtonWithTitle(const QString &title);
    void show();
    void showInternal();
    // Takes the alert's view out of the window (a newer alert covers it).
    void hide();
    // Every button's action and the outside tap's: closes with animation and reports.
    void dismiss(QObject *sender);
    void dismiss(QObject *sender, bool animated);
    // Ignored unless 0 <= index < number of buttons.
    void dismissWithClickedButtonIndex(qint64 index, bool animated);
    // A non-null completion replaces the alert's first.
    void dismissWithClickedButtonIndex(qint64 index, bool animated, Completion completion);
    // Closes without a report.
    void dismissWithAnimation(bool animated);
    void setTapToDismissEnabled(bool enabled);
    // The box becomes the content view alone, without title, message, lines or any inset
    // around it: for content that carries its own buttons and closes the alert from them.
    void fitToContentView();
    void setShouldDismiss(ShouldDismiss handler) { _shouldDismiss = std::move(handler); }
    bool isVisible() const { return _visible; }

    // Appearance.
    void setWindowTintColor(const ui::Color &color);
    void setBackgroundColor(const ui::Color &color);
    void setTitleColor(const ui::Color &color);
    void setTitleFont(const ui::Font &font);
    void setMessageColor(const ui::Color &color);
    void setMessageFont(const ui::Font &font);
    void removeGestureTap();
    void setCancelButtonBackgroundColor(const ui::Color &color);
    void setOtherButtonBackgroundColor(const ui::Color &color);
    std::optional<ui::Color> cancelButtonBackgroundColor() const { return _cancelPressedColor; }
    std::optional<ui::Color> otherButtonBackgroundColor() const { return _otherPressedColor; }
    void setCustomBackgroundColorForButton(ui::Button *button);
    // White box, orange title, dark grey message, 70 % black dimming, orange pressed buttons.
    void setAlertApprance();

    // Fields.
    ui::Window *mainWindow() const;
    ui::Window *alertWindow() const { return _alertWindow.get(); }
    ui::View *backgroundView() const { return _backgroundView; }
    ui::View *alertView() const { return _alertView; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *messageLabel() const { return _messageLabel; }
    ui::View *contentView() const { return _contentView; }
    ui::Button *cancelButton() const { return _cancelButton; }
    ui::Button *otherButton() const { return _otherButton; }
    const QList<ui::Button *> &buttons() const { return _buttons; }
    double buttonsY() const { return _buttonsY; }
    ui::View *verticalLine() const { return _verticalLine; }
    ui::TapGesture *tap() const { return _tap; }
    const Completion &completion() const { return _completion; }
    void setCompletion(Completion completion) { _completion = std::move(completion); }
    ui::Rect oriRect() const { return _oriRect; }

    // The first window of the application at `level` whose tag is kWindowTag.
    static ui::Window *windowWithLevel(double level);
    // The screen's bounds, sides swapped in the landscape orientations.
    static ui::Rect frameForOrientation(ui::Application::Orientation orientation);
    static ui::Point centerWithFrame(const ui::Rect &frame);
    // Height of the label's text wrapped at words within its width; 0 for no text.
    static void adjustLabelFrameHeight(ui::Label *label);
    void resizeViews();

    bool shouldAutorotate() const override { return true; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskAll; }
    bool prefersStatusBarHidden() const override;
    // The device turned: the background takes the new screen frame and the box re-centres.
    void willAnimateRotationToInterfaceOrientation(ui::Application::Orientation orientation);

    // Test hook: the keyboard notifications this alert still observes (0 or 1).
    int keyboardObservations() const { return _keyboardObserver ? 1 : 0; }

private:
    ui::Button *genericButton();
    ui::View *addSeparator(const ui::Rect &frame);
    void setupGestures();
    void setupKeyboardNoti();
    void removeNoti();
    void keyboardShow();
    void keyboardHide();
    void showBackgroundView();
    void showAlertAnimation();
    void dismissAlertAnimation();
    void setMainWindowDimmed(bool dimmed);
    void releaseAlertWindow();
    void finishDismissal(QObject *sender, bool report);
    void dismissInternal(QObject *sender, bool animated, bool report);

    bool _visible = false;
    bool _closing = false;
    QPointer<ui::Window> _mainWindow;
    std::shared_ptr<ui::Window> _alertWindow;
    ui::View *_backgroundView = nullptr;
    ui::View *_alertView = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::Label *_messageLabel = nullptr;
    ui::View *_contentView = nullptr;
    ui::Button *_cancelButton = nullptr;
    ui::Button *_otherButton = nullptr;
    QList<ui::Button *> _buttons;
    QList<ui::View *> _separators;
    double _buttonsY = 0;
    ui::View *_verticalLine = nullptr;
    ui::TapGesture *_tap = nullptr;
    Completion _completion;
    ShouldDismiss _shouldDismiss;
    ui::Rect _oriRect;
    std::optional<ui::Color> _cancelPressedColor;
    std::optional<ui::Color> _otherPressedColor;
    quint64 _keyboardObserver = 0;
};

// The open alerts in the order they were shown; the last one is on top.
class CusAlertViewStack {
public:
    static CusAlertViewStack &sharedInstance();

    // Shows the alert and hides every other one.
    void push(CusAlertView *alert);
    // Takes the alert out and shows the one now on top again.
    void pop(CusAlertView *alert);
    QList<CusAlertView *> alertViews() const;

private:
    CusAlertViewStack() = default;
    QList<QPointer<CusAlertView>> _alertViews;
};
