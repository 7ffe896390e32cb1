/*
 * Shows modal alert boxes one above another in a single shared window. A show function builds the
 * box, then show() pushes it on CusAlertViewStack, which calls back showInternal() and hides the
 * other alerts. A button or an outside tap goes through dismiss() to dismissInternal(), which
 * fades the box, pops it so that the alert beneath returns, then runs the completion and deletes
 * the alert. Timed alerts enter at dismissWithAnimation() and skip the completion. Alerts share
 * ownership of the window, and the last one open hands key status back to the main window.
 */
#include "framework/CusAlertView.h"

#include "sys/Dispatch.h"
#include "sys/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"

#include <QVariant>

namespace {

constexpr double kCusAlertHalfWidth = CusAlertView::kAlertWidth / 2;
// The label insets balance: 9 + 250 + 9 = 268, the box width, so centred text is centred in the
// box too.
constexpr double kCusAlertLabelX = 9;
constexpr double kCusAlertLabelWidth = 250;
constexpr double kCusAlertGap = 10;
constexpr double kCusAlertLineWidth = 0.5;
// A message measured taller than this counts as more than one line and is set left instead of
// centred.
constexpr double kCusAlertOneLineHeight = 18;
constexpr double kCusAlertShowDuration = 0.3;
constexpr double kCusAlertDismissDuration = 0.2;

const ui::Color kCusAlertPressed = ui::Color::rgb(94, 196, 221);
const ui::Color kCusAlertSeparator = ui::Color::rgb(204, 204, 204);
// The components here run from 0 to 1, while the two rgb() colours above run from 0 to 255.
const ui::Color kCusAlertOrange = ui::Color::rgba(1.0, 0.5, 0, 1);

// The alert window this class made, shared by every open alert; it goes with the last of them.
std::weak_ptr<ui::Window> g_cusAlertWindow;

// Gives each alert a share in one window. Our own window is reused only while it is alive and is
// also the one the application lists; otherwise a tagged window found at the alert level is
// borrowed, and only when there is none is a new one made.
std::shared_ptr<ui::Window> cusAlertSharedWindow()
{
    ui::Window *found = CusAlertView::windowWithLevel(ui::Window::kLevelAlert);
    if (auto ours = g_cusAlertWindow.lock(); ours && ours.get() == found)
        return ours;
    if (found) {
        // Someone else's tagged alert window: used, never deleted here.
        QPointer<ui::Window> guard(found);
        // The deleter does nothing, so dropping the last share leaves this window as it is. It is
        // not stored in g_cusAlertWindow either: the next alert finds it again by its tag.
        return std::shared_ptr<ui::Window>(found, [guard](ui::Window *) { Q_UNUSED(guard); });
    }
    auto *window = new ui::Window(ui::Screen::bounds());
    window->setWindowLevel(ui::Window::kLevelAlert);
    window->setBackgroundColor(ui::Color::clear());
    // The tag lets windowWithLevel() find this window for the next alert; without it each alert
    // would make a window of its own.
    window->setTag(CusAlertView::kWindowTag);
    std::shared_ptr<ui::Window> shared(window, [](ui::Window *w) {
        // Untagged at once so no new alert finds it while its deletion waits for the loop.
        w->setTag(0);
        w->setHidden(true);
        w->setRootViewController(nullptr);
        w->deleteLater();
    });
    // Only a weak reference is kept, so the alerts alone decide how long the window lives.
    g_cusAlertWindow = shared;
    return shared;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Class operations

CusAlertView *CusAlertView::showAlertWithTitle(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, ui::View *contentView,
    Completion completion)
{
    auto *alert = new CusAlertView(
        title, message, cancelTitle, otherTitles, contentView, std::move(completion));
    // The constructor has already placed the buttons and sized the box, so nothing is laid out
    // after the alert appears.
    alert->show();
    return alert;
}

CusAlertView *CusAlertView::showAlertWithTitle(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, Completion completion)
{
    return showAlertWithTitle(
        title, message, cancelTitle, otherTitles, nullptr, std::move(completion));
}

CusAlertView *CusAlertView::showSimpleAlertWithTitle(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, ui::View *contentView,
    Completion completion)
{
    CusAlertView *alert = showAlertWithTitle(
        title, message, cancelTitle, otherTitles, contentView, std::move(completion));
    // Styling after show() does not disturb the opening animations: they drive the background's
    // alpha and the box's scale, while this sets colours and touch handlers. The buttons must
    // exist by now, because the pressed colours are attached to them.
    alert->setAlertApprance();
    return alert;
}

CusAlertView *CusAlertView::showSimpleAlertWithTitle(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles, Completion completion)
{
    return showSimpleAlertWithTitle(
        title, message, cancelTitle, otherTitles, nullptr, std::move(completion));
}

// `proceed` must hold a callable, since calling an empty std::function throws.
CusAlertView *CusAlertView::confirmDiscardingEdits(std::function<void()> proceed)
{
    return showSimpleAlertWithTitle(QString(), kDiscardQuestion, kDiscardCancelTitle,
        {kDiscardTitle}, [proceed = std::move(proceed)](bool, qint64 index) {
            // 取消 is button 0 and 放弃编辑 is button 1. An outside tap reports kNotFound, so it counts
            // as staying on the screen.
            if (index == 1)
                proceed();
        });
}

CusAlertView *CusAlertView::showSimpleAlertNoDismissWithTitle(const QString &title,
    const QString &message, const QString &cancelTitle, const QStringList &otherTitles,
    ui::View *contentView, Completion completion)
{
    CusAlertView *alert = showAlertWithTitle(
        title, message, cancelTitle, otherTitles, contentView, std::move(completion));
    // The tap recogniser stays in place, but the background no longer receives touches.
    alert->removeGestureTap();
    alert->setAlertApprance();
    return alert;
}

// With no buttons, an outside tap can still close the alert before the delay is over. The timer
// then finds either a null pointer or an alert already closing, and both cases do nothing.
CusAlertView *CusAlertView::showAlertWithTitle(
    const QString &title, const QString &message, double dismissDelay)
{
    CusAlertView *alert = showAlertWithTitle(title, message, QString(), {}, nullptr, nullptr);
    QPointer<CusAlertView> weak(alert);
    sys::dispatchAfter(dismissDelay, alert, [weak] {
        if (weak)
            weak->dismissWithAnimation(true);
    });
    return alert;
}

CusAlertView *CusAlertView::showAlertOnlyTitle(const QString &title, double dismissDelay)
{
    return showAlertWithTitle(title, QString(), dismissDelay);
}

// ---------------------------------------------------------------------------------------------
// Construction

CusAlertView::CusAlertView(const QString &title, const QString &message, const QString &cancelTitle,
    const QStringList &otherTitles, ui::View *contentView, Completion completion)
{
    // Looked up once, at construction. It may be null when no normal-level window carries the tag,
    // and later uses check for that.
    _mainWindow = windowWithLevel(ui::Window::kLevelNormal);
    _alertWindow = cusAlertSharedWindow();

    ui::View *root = view();
    // The view becomes the shared window's content when the alert shows, so an alert that is
    // built but not yet shown never takes the place of the one on screen.
    root->setFrame(frameForOrientation(ui::Application::shared().statusBarOrientation()));
    // The interface beneath shows through, dimmed only by the background view.
    root->setBackgroundColor(ui::Color::clear());

    _backgroundView = new ui::View(root->frame(), root);
    // The colour is fully transparent until setWindowTintColor() gives another. The view's own
    // alpha is separate: it fades from 0 to 1 on showing, so a tint of 0.7 black ends at exactly
    // 0.7.
    _backgroundView->setBackgroundColor(ui::Color::black().withAlpha(0));
    _backgroundView->setAlpha(0);
    _backgroundView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);

    _alertView = new ui::View(ui::Rect(), root);
    _alertView->setCornerRadius(8);
    _alertView->setClipsToBounds(true);
    _alertView->setAlpha(0.95);
    _alertView->setBackgroundColor(ui::Color::white(0.25));

    _titleLabel = new ui::Label(ui::Rect(kCusAlertLabelX, 10, kCusAlertLabelWidth, 44));
    _titleLabel->setText(title);
    _titleLabel->setFont(ui::Font::bold(17));
    _titleLabel->setTextColor(ui::Color::whiteColor());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setNumberOfLines(0);
    _titleLabel->setLineBreakMode(ui::LineBreak::WordWrap);
    _titleLabel->setBackgroundColor(ui::Color::clear());
    // Must follow the text and the font, which the measurement uses. The height of 44 given above
    // is replaced here, and an empty title shrinks to 0.
    adjustLabelFrameHeight(_titleLabel);
    _alertView->addSubview(_titleLabel);

    const double titleBottom = _titleLabel->frame().bottom();
    _messageLabel = new ui::Label(
        ui::Rect(kCusAlertLabelX, titleBottom + kCusAlertGap, kCusAlertLabelWidth, 0));
    _messageLabel->setText(message);
    _messageLabel->setFont(ui::Font::system(15));
    _messageLabel->setTextColor(ui::Color::whiteColor());
    _messageLabel->setNumberOfLines(0);
    _messageLabel->setLineBreakMode(ui::LineBreak::WordWrap);
    _messageLabel->setBackgroundColor(ui::Color::clear());
    adjustLabelFrameHeight(_messageLabel);
    // Chosen from the height just measured, so this has to stay after adjustLabelFrameHeight().
    _messageLabel->setTextAlignment(_messageLabel->height() > kCusAlertOneLineHeight
            ? ui::TextAlignment::Left
            : ui::TextAlignment::Center);
    _alertView->addSubview(_messageLabel);
    double y = _messageLabel->frame().bottom() + kCusAlertGap;
    // An alert without title and message is its content view: the content starts at the top
    // of the box (it brings its own margins) rather than under two empty lines.
    if (title.isEmpty() && message.isEmpty() && contentView)
        y = 0;

    if (contentView) {
        _contentView = contentView;
        const ui::Size size = contentView->frame().size();
        contentView->setFrame(ui::Rect(ui::Point(0, y), size));
        // Centres the content at x = 134 and leaves its vertical position alone; its size is not
        // changed, so content wider than 268 is clipped by the box.
        contentView->setCenter(ui::Point(kCusAlertHalfWidth, contentView->center().y()));
        _alertView->addSubview(contentView);
        y = contentView->frame().bottom() + kCusAlertGap;
    }

    addSeparator(ui::Rect(0, y, kAlertWidth, kCusAlertLineWidth));
    // The buttons start below the half-point line: with y = 68 the first row begins at 68.5.
    // addButtonWithTitle() needs this value, so it must be set before any button is added.
    _buttonsY = y + kCusAlertLineWidth;

    // The button added first takes the cancel role, wherever its title came from. With an empty
    // cancelTitle, the first of otherTitles becomes _cancelButton, and its tap reports cancelled
    // as true with index 0.
    if (!cancelTitle.isEmpty())
        addButtonWithTitle(cancelTitle);
    for (const QString &other : otherTitles)
        addButtonWithTitle(other);

    // The height of 150 is provisional. resizeViews() replaces it but keeps the origin, which
    // moves the centre, so the box is centred only after that call.
    _alertView->setBounds(ui::Rect(0, 0, kAlertWidth, 150));
    _completion = std::move(completion);
    resizeViews();
    _alertView->setCenter(centerWithFrame(root->frame()));

    setupGestures();
    setupKeyboardNoti();
}

CusAlertView::~CusAlertView()
{
    // Whatever way the alert ended, it stops listening to the keyboard here at the latest.
    if (_keyboardObserver)
        sys::NotificationCenter::defaultCenter().removeObserver(_keyboardObserver);
    // Another alert may have become the window's content by now, so the window is cleared only if
    // it still points at this one.
    if (_alertWindow && _alertWindow->rootViewController() == this)
        _alertWindow->setRootViewController(nullptr);
}

ui::Window *CusAlertView::mainWindow() const
{
    return _mainWindow;
}

// Each line is recorded in _separators, which is how resizeViews() knows to leave it out of the
// height and fitToContentView() to hide it.
ui::View *CusAlertView::addSeparator(const ui::Rect &frame)
{
    auto *line = new ui::View(frame, _alertView);
    line->setBackgroundColor(kCusAlertSeparator);
    line->setUserInteractionEnabled(false);
    _separators << line;
    return line;
}

ui::Button *CusAlertView::genericButton()
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setBackgroundColor(ui::Color::clear());
    button->setTitleColor(ui::Color::darkGray());
    button->titleLabel()->setFont(ui::Font::system(17));
    button->addTarget(
        this,
        [this](ui::Control *sender) {
            // The position is looked up at the tap, because the button joins _buttons only after
            // this function returns.
            const qint64 index = _buttons.indexOf(static_cast<ui::Button *>(sender));
            if (_shouldDismiss && !_shouldDismiss(index)) {
                // The alert stays open, so the pressed colour has to be taken off here.
                sender->setBackgroundColor(ui::Color::clear());
                return;
            }
            dismiss(sender);
        },
        ui::Control::kTouchUpInside);
    button->addTarget(
        this, [](ui::Control *sender) { sender->setBackgroundColor(kCusAlertPressed); },
        ui::Control::kTouchDown);
    button->addTarget(
        this, [](ui::Control *sender) { sender->setBackgroundColor(ui::Color::clear()); },
        ui::Control::kTouchDragExit);
    return button;
}

// Lays out by the number of buttons already present: one fills the row, two share it, three or
// more are stacked, 44 apart. With _buttonsY = 100, three buttons sit at 100, 144 and 188. The box
// itself does not grow here, so a button added after construction needs resizeViews() afterwards.
qint64 CusAlertView::addButtonWithTitle(const QString &title)
{
    ui::Button *button = genericButton();
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::bold(17));
    const qsizetype present = _buttons.size();
    if (present == 0) {
        _cancelButton = button;
        button->setFrame(ui::Rect(0, _buttonsY, kAlertWidth, kButtonHeight));
    } else if (present == 1) {
        _verticalLine = addSeparator(
            ui::Rect(kCusAlertHalfWidth, _buttonsY, kCusAlertLineWidth, kButtonHeight));
        button->setFrame(
            ui::Rect(kCusAlertHalfWidth, _buttonsY, kCusAlertHalfWidth, kButtonHeight));
        button->setTitleColor(kCusAlertOrange);
        button->setTitleColor(ui::Color::whiteColor(), ui::Control::kHighlighted);
        _otherButton = button;
        _cancelButton->setFrame(ui::Rect(0, _buttonsY, kCusAlertHalfWidth, kButtonHeight));
        // The bold font belongs to the newest button, so the earlier one goes back to the regular
        // font; the stacked cases below do the same.
        _cancelButton->titleLabel()->setFont(ui::Font::system(17));
    } else {
        if (present == 2) {
            _buttons.last()->titleLabel()->setFont(ui::Font::system(17));
            if (_verticalLine) {
                _separators.removeAll(_verticalLine);
                // It must leave the box at once, as deleteLater() waits for the event loop. No
                // longer listed in _separators, it would otherwise be counted by resizeViews() as
                // content, adding 44 + 10 to the height.
                _verticalLine->removeFromSuperview();
                _verticalLine->deleteLater();
                _verticalLine = nullptr;
            }
            addSeparator(ui::Rect(0, _buttonsY + kButtonHeight, kAlertWidth, kCusAlertLineWidth));
            _buttons.at(1)->setFrame(
                ui::Rect(0, _buttonsY + kButtonHeight, kAlertWidth, kButtonHeight));
            _cancelButton->setFrame(ui::Rect(0, _buttonsY, kAlertWidth, kButtonHeight));
        } else {
            _buttons.last()->titleLabel()->setFont(ui::Font::system(17));
        }
        // For the third button, last() is the second one, which was moved to its own row just
        // above; measured before that move, the new button would land on the second row.
        const double top = _buttons.last()->frame().y() + kButtonHeight;
        button->setFrame(ui::Rect(0, top, kAlertWidth, kButtonHeight));
        addSeparator(ui::Rect(0, top, kAlertWidth, kCusAlertLineWidth));
    }
    _alertView->addSubview(button);
    _buttons << button;
    return _buttons.size() - 1;
}

// Adds up the labels and the content, each with a gap of 10, then the button rows and a bottom
// gap. A title 20 high and a message 18 high with two buttons give 30 + 28 + 44 + 10 = 112. The
// origin is kept, so the box grows downwards and callers centre it again.
void CusAlertView::resizeViews()
{
    double height = 0;
    const bool contentOnly = _contentView && _titleLabel->text().isEmpty()
        && _messageLabel->text().isEmpty() && _contentView->y() == 0;
    for (ui::View *sub : _alertView->subviews()) {
        // Buttons are counted by rows below, since two of them share one row.
        if (qobject_cast<ui::Button *>(sub) || _separators.contains(sub))
            continue;
        // A box of only a content view gives its empty title and message no room.
        if (contentOnly && (sub == _titleLabel || sub == _messageLabel))
            continue;
        height += sub->height() + kCusAlertGap;
    }
    // Its top margin too: the content starts at the box's top.
    if (contentOnly)
        height -= kCusAlertGap;
    const qsizetype count = _buttons.size();
    if (count == 1 || count == 2)
        height += kButtonHeight;
    else if (count > 2)
        height += kButtonHeight * double(count);
    height += kCusAlertGap;
    const ui::Rect f = _alertView->frame();
    _alertView->setFrame(ui::Rect(f.x(), f.y(), f.width(), height));
}

// Keeps the label's origin and width and changes only its height; a null label is ignored.
void CusAlertView::adjustLabelFrameHeight(ui::Label *label)
{
    if (!label)
        return;
    const ui::Rect f = label->frame();
    double height = 0;
    if (!label->text().isEmpty())
        height = ui::boundingSize(label->text(), label->font(),
            ui::Size(f.width(), ui::kGreatestFinite), ui::kUsesLineFragmentOrigin,
            ui::LineBreak::WordWrap)
                     .height();
    label->setFrame(ui::Rect(f.x(), f.y(), f.width(), height));
}

void CusAlertView::setupGestures()
{
    // The recogniser sits on the background, a sibling of the box, so taps inside the box do not
    // reach it.
    _tap = new ui::TapGesture(_backgroundView);
    _tap->setNumberOfTapsRequired(1);
    _tap->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (g->state() == ui::GestureRecognizer::kRecognized)
            dismiss(g);
    });
    _backgroundView->setUserInteractionEnabled(true);
    _backgroundView->setMultipleTouchEnabled(false);
    _backgroundView->addGestureRecognizer(_tap);
}

void CusAlertView::setupKeyboardNoti()
{
    _keyboardObserver = sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr,
        [this](const sys::Notification &) { keyboardShow(); });
}

// Puts a lifted box back and stops listening. Clearing the id keeps the destructor from removing
// the observer a second time.
void CusAlertView::removeNoti()
{
    keyboardHide();
    if (_keyboardObserver) {
        sys::NotificationCenter::defaultCenter().removeObserver(_keyboardObserver);
        _keyboardObserver = 0;
    }
}

void CusAlertView::keyboardShow()
{
    // The lift is measured from the first frame, so repeated notifications never add up.
    if (_oriRect == ui::Rect())
        _oriRect = _alertView->frame();
    // A box first seen at y = 200 goes to 120, and to 120 again on a second notification.
    _alertView->setFrame(_oriRect.translated(0, -kKeyboardLift));
}

void CusAlertView::keyboardHide()
{
    // An empty _oriRect means the keyboard never lifted the box, so there is nothing to restore.
    if (_oriRect != ui::Rect())
        _alertView->setFrame(_oriRect);
}

// ---------------------------------------------------------------------------------------------
// Showing

void CusAlertView::show()
{
    // The stack calls showInternal() itself, after it has recorded the alert as the top one.
    CusAlertViewStack::sharedInstance().push(this);
}

// Runs on the first showing and again whenever pop() brings the alert back on top, so the opening
// animation replays then. It does nothing once releaseAlertWindow() has given the window up.
void CusAlertView::showInternal()
{
    if (!_alertWindow)
        return;
    // A covered alert's view left the shared window; it comes back as the window's content.
    _alertWindow->setRootViewController(this, view());
    _alertWindow->makeKeyAndVisible();
    _visible = true;
    showBackgroundView();
    showAlertAnimation();
}

void CusAlertView::hide()
{
    // Only the view is taken out: _visible stays true, so isVisible() also holds for a covered
    // alert until it starts to close.
    if (isViewLoaded())
        view()->removeFromSuperview();
}

void CusAlertView::setMainWindowDimmed(bool dimmed)
{
    if (!_mainWindow)
        return;
    _mainWindow->setTintAdjustmentMode(
        dimmed ? ui::View::TintAdjustmentMode::Dimmed : ui::View::TintAdjustmentMode::Automatic);
    _mainWindow->tintColorDidChange();
}

void CusAlertView::showBackgroundView()
{
    setMainWindowDimmed(true);
    ui::View *background = _backgroundView;
    ui::animate(this, kCusAlertShowDuration, [background] { background->setAlpha(1); });
}

void CusAlertView::showAlertAnimation()
{
    // Shrinks the box from 1.2 to 1.05 at 0.15 s and to its natural size at 0.3 s.
    ui::LayerAnimation a = ui::LayerAnimation::keyframe(QStringLiteral("transform.scale"),
        {QVariant(1.2), QVariant(1.05), QVariant(1.0)}, {0, 0.5, 1}, kCusAlertShowDuration);
    a.fillMode = ui::LayerAnimation::FillMode::Forwards;
    a.removedOnCompletion = false;
    _alertView->addAnimation(a, QStringLiteral("showAlert"));
}

void CusAlertView::dismissAlertAnimation()
{
    // Lasts as long as the fade in dismissInternal(), so the box is already transparent when the
    // scale is dropped at the end.
    ui::LayerAnimation a = ui::LayerAnimation::keyframe(QStringLiteral("transform.scale"),
        {QVariant(1.0), QVariant(0.95), QVariant(0.8)}, {0, 0.5, 1}, kCusAlertDismissDuration);
    a.fillMode = ui::LayerAnimation::FillMode::Removed;
    _alertView->addAnimation(a, QStringLiteral("dismissAlert"));
}

// ---------------------------------------------------------------------------------------------
// Dismissal

void CusAlertView::dismiss(QObject *sender)
{
    dismiss(sender, true);
}

void CusAlertView::dismiss(QObject *sender, bool animated)
{
    // Done before the fade, so a box lifted by the keyboard fades out at its original place.
    removeNoti();
    dismissInternal(sender, animated, true);
}

void CusAlertView::dismissWithClickedButtonIndex(qint64 index, bool animated)
{
    if (index < 0 || index >= _buttons.size())
        return;
    // Reports as a tap on that button would, but without asking _shouldDismiss, which is consulted
    // only in the button's touch handler.
    dismiss(_buttons.at(index), animated);
}

void CusAlertView::dismissWithClickedButtonIndex(qint64 index, bool animated, Completion completion)
{
    // The replacement happens before the index is checked, so with an ignored index the new
    // completion stays for a later close.
    if (completion)
        _completion = std::move(completion);
    dismissWithClickedButtonIndex(index, animated);
}

void CusAlertView::dismissWithAnimation(bool animated)
{
    // removeNoti() is not called on this path; the keyboard observer goes in the destructor.
    dismissInternal(nullptr, animated, false);
}

void CusAlertView::releaseAlertWindow()
{
    // Moving the share out empties the member first, so showInternal() can no longer use the
    // window. The reset below then hides the window if this was the last share, before key status
    // moves on.
    std::shared_ptr<ui::Window> window = std::move(_alertWindow);
    if (window && window->rootViewController() == this)
        window->setRootViewController(nullptr);
    window.reset();
    if (_mainWindow) {
        _mainWindow->makeKeyAndVisible();
        return;
    }
    // Without a tagged main window, key status goes to the topmost shown normal window rather
    // than staying on the released alert window.
    ui::Window *fallback = nullptr;
    for (ui::Window *w : ui::Application::shared().windows())
        if (w->windowLevel() == ui::Window::kLevelNormal && !w->isHidden())
            fallback = w;
    ui::Application::shared().setKeyWindow(fallback);
}

// Closes once, in two fades: the background and window only when this is the sole open alert, the
// box in every case. With others open the window stays, because pop() shows the next alert in it.
void CusAlertView::dismissInternal(QObject *sender, bool animated, bool report)
{
    // A second close (a tap during the fade, a timer after a tap) must not report twice.
    if (_closing)
        return;
    _closing = true;
    _visible = false;
    const double duration = animated ? kCusAlertDismissDuration : 0;
    const QList<CusAlertView *> open = CusAlertViewStack::sharedInstance().alertViews();
    if (open.size() == 1 && open.first() == this) {
        if (animated)
            dismissAlertAnimation();
        setMainWindowDimmed(false);
        ui::View *background = _backgroundView;
        ui::animate(
            this, duration, [background] { background->setAlpha(0); },
            [this, report](bool) {
                if (!report && _alertWindow) {
                    // The window's deleter hides it only when the last share goes, so a close
                    // without a report hides it here directly.
                    _alertWindow->setHidden(true);
                    _alertWindow->setRootViewController(nullptr);
                }
                releaseAlertWindow();
            });
    }
    ui::View *box = _alertView;
    // The sender may be deleted during the fade; the weak pointer then reads null instead of
    // dangling.
    QPointer<QObject> weakSender(sender);
    const bool hadSender = sender != nullptr;
    ui::animate(
        this, duration, [box] { box->setAlpha(0); },
        [this, weakSender, hadSender, report](bool) {
            // Popped before the report, so the alert beneath is back first and an alert opened by
            // the completion goes on top of it.
            CusAlertViewStack::sharedInstance().pop(this);
            if (isViewLoaded())
                view()->removeFromSuperview();
            if (!report) {
                deleteLater();
                return;
            }
            QObject *s = hadSender ? weakSender.data() : nullptr;
            const bool cancelled = s && (s == _cancelButton || s == _tap);
            qint64 index = -1;
            if (!_buttons.isEmpty()) {
                // With two buttons, the second gives (false, 1) and the first (true, 0). For an
                // outside tap the cast yields null, which is not in the list, so the result is
                // (true, kNotFound). Without buttons the index stays -1.
                const qsizetype at = _buttons.indexOf(qobject_cast<ui::Button *>(s));
                index = at < 0 ? kNotFound : qint64(at);
            }
            sys::dispatchMain(this, [this, cancelled, index] {
                if (_completion)
                    _completion(cancelled, index);
                // Deletion is requested after the completion has run, so the completion can still
                // read the alert and its content view.
                deleteLater();
            });
        });
}

// Sizes the box to the content and centres it: content of 300 by 200 in a view of 375 by 667 puts
// the box at (37.5, 233.5). Buttons made from titles are not hidden, and a later resizeViews()
// would bring back the ordinary height.
void CusAlertView::fitToContentView()
{
    if (!_contentView)
        return;
    _titleLabel->setHidden(true);
    _messageLabel->setHidden(true);
    for (ui::View *line : _separators)
        line->setHidden(true);
    const ui::Size size = _contentView->frame().size();
    _contentView->setFrame(ui::Rect(ui::Point(0, 0), size));
    const ui::Point center = centerWithFrame(view()->frame());
    _alertView->setFrame(ui::Rect(center.x() - size.width() / 2, center.y() - size.height() / 2,
        size.width(), size.height()));
    _alertView->setBackgroundColor(_contentView->backgroundColor());
    _alertView->setAlpha(1);
}

// Switches only the recogniser; it does not undo removeGestureTap(), which stops the background's
// touches altogether.
void CusAlertView::setTapToDismissEnabled(bool enabled)
{
    if (_tap)
        _tap->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------
// Appearance

void CusAlertView::setWindowTintColor(const ui::Color &color)
{
    _backgroundView->setBackgroundColor(color);
}

void CusAlertView::setBackgroundColor(const ui::Color &color)
{
    _alertView->setBackgroundColor(color);
}

void CusAlertView::setTitleColor(const ui::Color &color)
{
    _titleLabel->setTextColor(color);
}

// The label keeps the height measured in the constructor; the new font does not trigger a new
// layout. The same goes for setMessageFont().
void CusAlertView::setTitleFont(const ui::Font &font)
{
    _titleLabel->setFont(font);
}

void CusAlertView::setMessageColor(const ui::Color &color)
{
    _messageLabel->setTextColor(color);
}

void CusAlertView::setMessageFont(const ui::Font &font)
{
    _messageLabel->setFont(font);
}

void CusAlertView::removeGestureTap()
{
    _backgroundView->setUserInteractionEnabled(false);
}

void CusAlertView::setCancelButtonBackgroundColor(const ui::Color &color)
{
    _cancelPressedColor = color;
    // Without a cancel button the colour is only stored, and a button added later gets no handler
    // from here, so call this once the buttons exist.
    if (_cancelButton)
        _cancelButton->addTarget(
            this,
            [this](ui::Control *c) {
                setCustomBackgroundColorForButton(static_cast<ui::Button *>(c));
            },
            ui::Control::kTouchDown | ui::Control::kTouchDragEnter);
}

void CusAlertView::setOtherButtonBackgroundColor(const ui::Color &color)
{
    _otherPressedColor = color;
    // This is the second button only; a third or later one keeps the default pressed colour.
    if (_otherButton)
        _otherButton->addTarget(
            this,
            [this](ui::Control *c) {
                setCustomBackgroundColorForButton(static_cast<ui::Button *>(c));
            },
            ui::Control::kTouchDown | ui::Control::kTouchDragEnter);
}

// Reads the stored colours at the moment of the touch, so a changed colour applies from the next
// press.
void CusAlertView::setCustomBackgroundColorForButton(ui::Button *button)
{
    if (!button)
        return;
    if (button == _cancelButton && _cancelPressedColor)
        button->setBackgroundColor(*_cancelPressedColor);
    else if (button == _otherButton && _otherPressedColor)
        button->setBackgroundColor(*_otherPressedColor);
    else
        button->setBackgroundColor(kCusAlertPressed);
}

void CusAlertView::setAlertApprance()
{
    setWindowTintColor(ui::Color::black().withAlpha(0.7));
    setBackgroundColor(ui::Color::whiteColor());
    setTitleColor(kCusAlertOrange);
    setMessageColor(ui::Color::darkGray());
    setCancelButtonBackgroundColor(kCusAlertOrange);
    setOtherButtonBackgroundColor(kCusAlertOrange);
}

// ---------------------------------------------------------------------------------------------
// Windows and orientation

ui::Window *CusAlertView::windowWithLevel(double level)
{
    // Levels are compared for equality; the main and the alert window share one tag and are told
    // apart by level alone.
    for (ui::Window *w : ui::Application::shared().windows())
        if (w->windowLevel() == level && w->tag() == kWindowTag)
            return w;
    return nullptr;
}

ui::Rect CusAlertView::frameForOrientation(ui::Application::Orientation orientation)
{
    const ui::Rect bounds = ui::Screen::bounds();
    // A screen reported as 375 by 667 becomes 667 by 375.
    if (orientation == ui::Application::Orientation::LandscapeLeft
        || orientation == ui::Application::Orientation::LandscapeRight)
        return ui::Rect(bounds.x(), bounds.y(), bounds.height(), bounds.width());
    return bounds;
}

ui::Point CusAlertView::centerWithFrame(const ui::Rect &frame)
{
    return frame.center();
}

bool CusAlertView::prefersStatusBarHidden() const
{
    return ui::Application::shared().isStatusBarHidden();
}

void CusAlertView::willAnimateRotationToInterfaceOrientation(
    ui::Application::Orientation orientation)
{
    const ui::Rect frame = frameForOrientation(orientation);
    _backgroundView->setFrame(frame);
    // The box keeps its size; only its centre follows the new frame.
    _alertView->setCenter(centerWithFrame(frame));
}

// ---------------------------------------------------------------------------------------------
// Stack

CusAlertViewStack &CusAlertViewStack::sharedInstance()
{
    static CusAlertViewStack stack;
    return stack;
}

void CusAlertViewStack::push(CusAlertView *alert)
{
    if (!alert)
        return;
    // Dropping an earlier entry first means that showing an alert again moves it to the top
    // instead of listing it twice. Entries of deleted alerts go at the same time.
    _alertViews.removeIf([alert](const QPointer<CusAlertView> &a) { return !a || a == alert; });
    _alertViews.append(alert);
    alert->showInternal();
    for (const QPointer<CusAlertView> &other : _alertViews)
        if (other && other != alert)
            other->hide();
}

void CusAlertViewStack::pop(CusAlertView *alert)
{
    _alertViews.removeIf([alert](const QPointer<CusAlertView> &a) { return !a || a == alert; });
    // last() cannot be null, as the line above has just removed the null entries. Closing a
    // covered alert also comes through here and replays the opening of the one on top.
    if (!_alertViews.isEmpty())
        _alertViews.last()->showInternal();
}

// Returns a copy without deleted alerts, so dismissInternal() can trust its size when it asks
// whether an alert is the only one open.
QList<CusAlertView *> CusAlertViewStack::alertViews() const
{
    QList<CusAlertView *> out;
    for (const QPointer<CusAlertView> &a : _alertViews)
        if (a)
            out << a;
    return out;
}
