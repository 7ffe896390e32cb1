/*
 * Builds a modal alert box and keeps the open ones in a shared stack. The static show functions
 * construct an alert, whose constructor finds or makes the windows, builds and constrains the
 * views and starts listening for the keyboard. The first alert goes through show, which also makes
 * it the window's root; later ones are pushed straight onto the stack. Push and pop decide which
 * alert is attached to the window, through showInternal and hide. Closing runs through dismiss,
 * which counts the open alerts first: the last one also tears down the alert window, while any
 * other leaves it for the alert beneath.
 */
#include "pay/screens/ZQPAlertViewController.h"

#include "kit/UIColorZQCKUtil.h"
#include "kit/UIViewZQCKBorders.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPUIApperance.h"

#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <QRegularExpression>

namespace {

constexpr const char *kAlertLogger = "pay.alert";
// In seconds, for the box's move when the keyboard comes or goes.
constexpr double kKeyboardDuration = 0.3;

// The alert window this module made (and so may delete); an alert-level window of someone else
// is used as it is.
QPointer<ui::Window> g_ownAlertWindow;

// Over open alerts a new one is pushed onto the same window; the first becomes its root.
ZQPAlertViewController *presentAlert(ZQPAlertViewController *alert)
{
    // Must be asked before the alert is pushed, since show itself pushes it and the list is then
    // no longer empty.
    if (ZQPAlertViewStack::sharedInstance().alertViews().isEmpty())
        alert->show();
    else
        ZQPAlertViewStack::sharedInstance().push(alert);
    return alert;
}

}  // namespace

ZQPAlertViewController::ZQPAlertViewController(const QString &title, const QString &message,
    ui::View *contentView, const QStringList &titles, QObject *completion)
{
    Q_UNUSED(completion);
    sys::logDebug(kAlertLogger, sys::LogFormat("alert %@ init"), objectName());
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    // Either lookup may give null. A missing alert window is made at the end of this constructor;
    // a missing main window just means there is nothing to dim or to hand the key status back to.
    _mainWindow = windowWithLevel(ui::Window::kLevelNormal);
    _alertWindow = windowWithLevel(ui::Window::kLevelAlert);
    _titleColor = look->mainColor();

    ui::View *root = view();
    root->setBackgroundColor(ui::Color::clear());
    _backgroundView = new ui::View(ui::Rect(), root);
    _backgroundView->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    // Starts transparent so that showBackgroundView has something to fade in. The box is a child
    // of this view.
    _backgroundView->setAlpha(0);

    _alertView = new ui::View(ui::Rect(), _backgroundView);
    _alertView->setBackgroundColor(ui::Color::whiteColor());
    _alertView->setCornerRadius(8);
    _alertView->setAlpha(0.95);
    _alertView->setClipsToBounds(true);

    _closeBtn = new ui::Button(ui::Button::Type::Custom, _alertView);
    _closeBtn->setImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_close_gray")));
    _closeBtn->addTarget(
        this, [this](ui::Control *) { dismiss(); }, ui::Control::kTouchUpInside);

    _titleLabel = new ui::Label(ui::Rect(), _alertView);
    _titleLabel->setText(title);
    _titleLabel->setBackgroundColor(ui::Color::clear());
    _titleLabel->setTextColor(_titleColor);
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setFont(ui::Font::bold(17));
    _titleLabel->setLineBreakMode(ui::LineBreak::WordWrap);
    _titleLabel->setNumberOfLines(0);

    // The two forms exclude each other, so _contentView and _msgLabel are never both set here.
    // With neither, both stay null and the buttons hang from the title.
    if (contentView != nullptr) {
        // A content view wins over a message.
        _contentView = contentView;
        _alertView->addSubview(contentView);
    } else if (!message.isEmpty()) {
        _msgLabel = new ui::Label(ui::Rect(), _alertView);
        _msgLabel->setText(message);
        _msgLabel->setFont(look->midFont());
        _msgLabel->setTextColor(look->heavyTextColor());
        _msgLabel->setBackgroundColor(ui::Color::clear());
        _msgLabel->setLineBreakMode(ui::LineBreak::WordWrap);
        _msgLabel->setNumberOfLines(0);
        _msgLabel->setTextAlignment(ui::TextAlignment::Left);
        // The box is 280 wide and the text starts 10 from its left edge, so wrapping at 250 leaves
        // 20 free on the right.
        _msgLabel->setPreferredMaxLayoutWidth(250);
        _msgLabel->sizeToFit();
    }
    for (const QString &buttonTitle : titles)
        addButtonWithTitle(buttonTitle);
    // Has to follow the loop above: it walks _buttons once to lay out the row, and the last button
    // carries the constraints that close the box.
    resizeAllViews();

    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    // Each alert listens from construction on, also while a newer one covers it, so it already has
    // the right lift when it returns to the screen.
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr,
        [this](const sys::Notification &note) { keyboardShow(note); });
    center.addObserver(this, QString::fromLatin1(ui::Keyboard::kWillHideNotification), nullptr,
        [this](const sys::Notification &) { keyboardHide(); });

    if (_alertWindow == nullptr) {
        // The QPointer reads null once the window has been deleted, so the next alert that finds
        // no window makes a new one.
        if (g_ownAlertWindow == nullptr) {
            g_ownAlertWindow = new ui::Window(ui::Screen::bounds());
            g_ownAlertWindow->setWindowLevel(ui::Window::kLevelAlert);
            g_ownAlertWindow->setBackgroundColor(ui::Color::clear());
        }
        _alertWindow = g_ownAlertWindow;
    }
}

ZQPAlertViewController::~ZQPAlertViewController()
{
    // The keyboard callbacks hold a plain this, so they must be gone before the object is.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    sys::logDebug(kAlertLogger, sys::LogFormat("alert %@ dealloc"), objectName());
}

// Passes an empty message and no buttons, so the close button is the alert's own way out. The
// returned alert deletes itself after dismiss; a caller that keeps the pointer should hold it in a
// QPointer.
ZQPAlertViewController *ZQPAlertViewController::showAlertWithTitle(
    const QString &title, ui::View *contentView)
{
    return presentAlert(new ZQPAlertViewController(title, QString(), contentView, {}));
}

ZQPAlertViewController *ZQPAlertViewController::showAlertWithTitle(
    const QString &title, const QString &message, const QStringList &titles)
{
    return presentAlert(new ZQPAlertViewController(title, message, nullptr, titles));
}

void ZQPAlertViewController::dismissAll()
{
    // popAll leaves the newest alert in the list, so dismiss counts one open alert, takes the path
    // for the last one and gives up the window at once. With nothing open it returns null and
    // nothing happens.
    if (ZQPAlertViewController *last = ZQPAlertViewStack::sharedInstance().popAll())
        last->dismiss(false);
}

void ZQPAlertViewController::setTitleColor(const ui::Color &color)
{
    _titleColor = color;
    _titleLabel->setTextColor(color);
}

ui::Window *ZQPAlertViewController::windowWithLevel(double level)
{
    // The first window in the application's list with exactly this level wins.
    for (ui::Window *window : ui::Application::shared().windows()) {
        if (window->windowLevel() == level)
            return window;
    }
    return nullptr;
}

// Every button closes the alert. The grey set on touch-down is cleared when the finger slides off;
// a tap that ends inside needs no reset, because the alert goes away.
void ZQPAlertViewController::addButtonWithTitle(const QString &title)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    auto *button = new ui::Button(ui::Button::Type::Custom);
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel()->setFont(look->midFont());
    button->setTitleColor(look->mainColor(), ui::Control::kNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::Control::kHighlighted);
    button->setTitle(title);
    button->addTarget(
        this, [this](ui::Control *) { dismiss(); }, ui::Control::kTouchUpInside);
    button->addTarget(
        this,
        [](ui::Control *c) {
            c->setBackgroundColor(
                UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("9D9E9E")));
        },
        ui::Control::kTouchDown);
    button->addTarget(
        this, [](ui::Control *c) { c->setBackgroundColor(ui::Color::clear()); },
        ui::Control::kTouchDragExit);
    // The divider goes on the button that was last until now, before the new one is appended, so
    // the final button has none: three buttons get two dividers.
    if (!_buttons.isEmpty())
        UIViewZQCKBorders::zqck_addRightBorderWithWidth(
            _buttons.last(), 0.5, look->lightLineColor());
    _buttons.append(button);
    _alertView->addSubview(button);
}

// Sets only the box's width directly. Its height follows from the chain of constraints from the
// title down to whatever is pinned to the bottom edge.
void ZQPAlertViewController::resizeAllViews()
{
    ui::View *root = view();
    const ui::Rect screen = ui::Screen::bounds();
    const bool landscape = ui::Application::shared().statusBarOrientation()
            == ui::Application::Orientation::LandscapeLeft
        || ui::Application::shared().statusBarOrientation()
            == ui::Application::Orientation::LandscapeRight;
    // Landscape swaps the sides: bounds of 375 by 667 give a root of 667 by 375.
    root->setFrame(landscape ? ui::Rect(0, 0, screen.height(), screen.width()) : screen);

    ui::View *background = _backgroundView;
    background->makeConstraints(
        [root](ui::layout::ConstraintMaker &m) { m.edges().equalTo(root); });
    ui::View *box = _alertView;
    box->makeConstraints(
        [background](ui::layout::ConstraintMaker &m) { m.centerX().equalTo(background); });
    // Kept so that the keyboard handlers can move the box by changing this one offset instead of
    // building the layout again. The maker adds a single constraint, hence front().
    _alertViewCenterYConstraint
        = box->makeConstraints([background](ui::layout::ConstraintMaker &m) {
                 m.centerY().equalTo(background).offset(0);
             })
              .front();
    box->makeConstraints([](ui::layout::ConstraintMaker &m) { m.width().equalTo(kAlertWidth); });
    _closeBtn->makeConstraints([box](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(box).offset(10);
        m.top().equalTo(box).offset(10);
        m.width().equalTo(30);
        m.height().equalTo(30);
    });
    ui::Label *title = _titleLabel;
    // Shares the close button's row, from 10 to 40 below the box's top. The insets of 30 on both
    // sides keep the text centred in the box and leave it 220 wide.
    title->makeConstraints([box](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(box).offset(30);
        m.trailing().equalTo(box).offset(-30);
        m.top().equalTo(box).offset(10);
        m.height().equalTo(30);
    });
    if (_contentView != nullptr) {
        // The content is 260 wide and starts 50 below the box's top. Pinning its bottom makes the
        // box 60 higher than the content, so the content must bring a height of its own.
        _contentView->makeConstraints([box, title](ui::layout::ConstraintMaker &m) {
            m.top().equalTo(title, ui::layout::Attr::Bottom).offset(10);
            m.centerX().equalTo(box);
            m.leading().equalTo(box).offset(10);
            m.trailing().equalTo(box).offset(-10);
            m.bottom().equalTo(box).offset(-10);
        });
        return;
    }
    ui::Label *message = _msgLabel;
    if (message != nullptr) {
        message->makeConstraints([box, title](ui::layout::ConstraintMaker &m) {
            m.top().equalTo(title, ui::layout::Attr::Bottom);
            m.leading().equalTo(box).offset(10);
        });
    }
    // Without a message the row hangs from the title. A box with buttons is then 40 + 10 + 35 + 10
    // = 95 high; a message adds its own height to that.
    ui::View *above = message != nullptr ? static_cast<ui::View *>(message) : title;
    ui::Button *previous = nullptr;
    for (ui::Button *button : _buttons) {
        const bool last = button == _buttons.last();
        button->makeConstraints([box, above, previous, last](ui::layout::ConstraintMaker &m) {
            m.top().equalTo(above, ui::layout::Attr::Bottom).offset(10);
            m.height().equalTo(35);
            // The first button is pinned left, each later one copies the width of its neighbour
            // and the last is pinned right, so the 260 between the margins is shared equally: two
            // buttons get 130 each, a single one gets all of it.
            if (previous == nullptr) {
                m.leading().equalTo(box).offset(10);
            } else {
                m.leading().equalTo(previous, ui::layout::Attr::Trailing);
                m.width().equalTo(previous);
            }
            if (last) {
                m.trailing().equalTo(box).offset(-10);
                m.bottom().equalTo(box).offset(-10);
            }
        });
        previous = button;
    }
}

void ZQPAlertViewController::show()
{
    // Only the first alert becomes the root controller; those above it are added as plain subviews
    // of the same window.
    _alertWindow->setRootViewController(this);
    ZQPAlertViewStack::sharedInstance().push(this);
}

// Runs when an alert is pushed and again when pop uncovers it, so it must work for a view that
// hide has taken out of the window.
void ZQPAlertViewController::showInternal()
{
    ui::View *root = view();
    _alertWindow->addSubview(root);
    tellChildrenWillAppear();
    _alertWindow->makeKeyAndVisible();
    // Stays true while a newer alert covers this one: hide leaves it alone and dismiss clears it.
    _visible = true;
    showBackgroundView();
    showAlertAnimation();
}

void ZQPAlertViewController::tellChildrenWillAppear()
{
    // Begin and end follow each other directly, so the children don't wait for the alert's own
    // animation.
    for (ui::ViewController *child : childViewControllers()) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
}

void ZQPAlertViewController::hide()
{
    // push hides all other alerts each time. With three open the oldest is already off the screen,
    // and its children must not be told a second time that they disappear.
    if (view()->superview() == nullptr)
        return;
    // Covered: the content's controller leaves the screen too, so that it hears will-appear
    // again when this alert returns.
    for (ui::ViewController *child : childViewControllers()) {
        child->beginAppearanceTransition(false, false);
        child->endAppearanceTransition();
    }
    view()->removeFromSuperview();
}

void ZQPAlertViewController::setMainWindowDimmed(bool dimmed)
{
    if (_mainWindow == nullptr)
        return;
    _mainWindow->setTintAdjustmentMode(
        dimmed ? ui::View::TintAdjustmentMode::Dimmed : ui::View::TintAdjustmentMode::Automatic);
    _mainWindow->tintColorDidChange();
}

void ZQPAlertViewController::showBackgroundView()
{
    setMainWindowDimmed(true);
    ui::View *background = _backgroundView;
    ui::animate(this, kShowDuration, [background] { background->setAlpha(1); });
}

void ZQPAlertViewController::showAlertAnimation()
{
    // Shrinks from 1.2 to 1.05 at half time, 0.15 s, and to full size at 0.3 s. The fill mode and
    // the flag below hold the last frame, which is the box's natural scale.
    ui::LayerAnimation a = ui::LayerAnimation::keyframe(QStringLiteral("transform.scale"),
        {QVariant(1.2), QVariant(1.05), QVariant(1.0)}, {0, 0.5, 1}, kShowDuration);
    a.fillMode = ui::LayerAnimation::FillMode::Forwards;
    a.removedOnCompletion = false;
    _alertView->addAnimation(a, QStringLiteral("showAlert"));
}

// Meant for the last alert, since the window is shared by all of them. Clearing _alertWindow makes
// a second call skip straight to the main window.
void ZQPAlertViewController::tearDownWindow()
{
    if (_alertWindow != nullptr) {
        _alertWindow->removeFromSuperview();
        _alertWindow->setRootViewController(nullptr);
        _alertWindow->setHidden(true);
        // A window found at alert level belongs to someone else and is just hidden. deleteLater
        // lets a button handler inside our own window finish first.
        if (_alertWindow == g_ownAlertWindow)
            g_ownAlertWindow->deleteLater();
        _alertWindow = nullptr;
    }
    if (_mainWindow != nullptr)
        _mainWindow->makeKeyAndVisible();
}

void ZQPAlertViewController::dismiss(bool animated)
{
    _visible = false;
    // Counted before this alert is popped, so it includes itself: 1 means it is the last. With two
    // open, the window and the dimming stay and pop brings the older one back.
    const qsizetype open = ZQPAlertViewStack::sharedInstance().alertViews().size();
    const double duration = animated ? kDismissDuration : 0;
    // The animations end later, when the alert may already be deleted, so their completions test
    // this pointer and don't rely on this.
    QPointer<ZQPAlertViewController> self(this);
    const auto leave = [self] {
        if (self == nullptr)
            return;
        // Popping comes before deletion: it takes the alert out of the list and shows the one
        // beneath, if there is one.
        ZQPAlertViewStack::sharedInstance().pop(self);
        self->view()->removeFromSuperview();
        self->deleteLater();
    };
    if (open <= 1) {
        if (animated) {
            ui::LayerAnimation a = ui::LayerAnimation::keyframe(QStringLiteral("transform.scale"),
                {QVariant(1.0), QVariant(0.95), QVariant(0.8)}, {0, 0.5, 1}, kDismissDuration);
            _alertView->addAnimation(a, QStringLiteral("dismissAlert"));
        }
        setMainWindowDimmed(false);
    }
    if (!animated) {
        // Without animation everything happens now: the key window is back at once.
        _backgroundView->setAlpha(open <= 1 ? 0 : _backgroundView->alpha());
        _alertView->setAlpha(0);
        if (open <= 1)
            tearDownWindow();
        leave();
        return;
    }
    // The background fade gives up the window and the box fade below removes the alert. Each
    // completion checks self, so neither needs the other to run first.
    if (open <= 1) {
        ui::View *background = _backgroundView;
        ui::animate(
            this, duration, [background] { background->setAlpha(0); },
            [self](bool) {
                if (self)
                    self->tearDownWindow();
            });
    }
    ui::View *box = _alertView;
    ui::animate(
        this, duration, [box] { box->setAlpha(0); }, [leave](bool) { leave(); });
}

void ZQPAlertViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // Gives up the text focus, so the keyboard doesn't outlive the alert.
    view()->endEditing(true);
}

void ZQPAlertViewController::keyboardShow(const sys::Notification &note)
{
    // Rectangles travel as "{{x, y}, {w, h}}"; the height is the last number.
    static const QRegularExpression last(QStringLiteral("([-0-9.]+)\\}\\}\\s*$"));
    // "{{0, 0}, {320, 216}}" captures 216, so the box rises by 108. Text that doesn't match counts
    // as height 0 and leaves the box centred.
    const QRegularExpressionMatch match
        = last.match(note.userInfo[ui::Keyboard::kBoundsKey].toString());
    const double height = match.hasMatch() ? match.captured(1).toDouble() : 0;
    auto constraint = _alertViewCenterYConstraint;
    ui::View *root = view();
    _boxLift = height / 2;
    constraint->setOffset(-_boxLift);
    root->setNeedsLayout();
    // The new offset takes effect at layout; forcing that layout inside the animation makes the
    // box glide instead of jump.
    ui::animate(this, kKeyboardDuration, [root] { root->layoutIfNeeded(); });
}

void ZQPAlertViewController::keyboardHide()
{
    auto constraint = _alertViewCenterYConstraint;
    ui::View *root = view();
    _boxLift = 0;
    constraint->setOffset(-_boxLift);
    root->setNeedsLayout();
    ui::animate(this, kKeyboardDuration, [root] { root->layoutIfNeeded(); });
}

ZQPAlertViewStack &ZQPAlertViewStack::sharedInstance()
{
    static ZQPAlertViewStack stack;
    return stack;
}

void ZQPAlertViewStack::push(ZQPAlertViewController *alert)
{
    // The new alert is on screen before the others are hidden, so the window is not empty in
    // between.
    _alertViews.append(alert);
    alert->showInternal();
    for (const QPointer<ZQPAlertViewController> &other : std::as_const(_alertViews)) {
        if (other != nullptr && other != alert)
            other->hide();
    }
}

void ZQPAlertViewStack::pop(ZQPAlertViewController *alert)
{
    alert->hide();
    _alertViews.removeAll(QPointer<ZQPAlertViewController>(alert));
    // Drops entries whose alert was deleted elsewhere. Without this, last() below could be a null
    // pointer.
    _alertViews.removeAll(QPointer<ZQPAlertViewController>());
    if (!_alertViews.isEmpty())
        _alertViews.last()->showInternal();
}

ZQPAlertViewController *ZQPAlertViewStack::popAll()
{
    // Dead entries go first, so that the one taken as newest is a live alert.
    _alertViews.removeAll(QPointer<ZQPAlertViewController>());
    if (_alertViews.isEmpty())
        return nullptr;
    QPointer<ZQPAlertViewController> last = _alertViews.takeLast();
    for (const QPointer<ZQPAlertViewController> &older : std::as_const(_alertViews)) {
        if (older != nullptr)
            older->deleteLater();
    }
    // Put back on purpose: the caller's dismiss has to find it in the list, and pops it itself.
    _alertViews = {last};
    return last;
}
