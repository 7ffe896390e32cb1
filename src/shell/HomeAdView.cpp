/*
 * Shows one cached advertisement over the app for a few seconds and reports how it ended.
 * showInView picks an item and has its picture decoded; pictureReady then puts the overlay up, its
 * first paint starts the countdown, and a button, a tap or the end of the time leads to the same
 * fade and callback. The overlay is one shared object used again for later showings, so each must
 * leave its flags, timer, window and callback reset. The flag _isShow tells late callbacks whether
 * the showing they belong to is still on.
 */
#include "shell/HomeAdView.h"

#include "shell/AdViewCell.h"
#include "shell/HomeAdManager.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/ImageLoader.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/Timer.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <QRandomGenerator>

#include <cmath>
#include <utility>

namespace {

ui::Button *homeAdViewButton(ui::View *superview, const ui::Rect &frame, const QString &title)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, superview);
    button->setFrame(frame);
    button->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::system(16));
    button->setTitle(title);
    return button;
}

// Looks the picture up by the address for the current screen, so a picture fetched for another
// size or scale does not count as cached.
bool homeAdViewIsCached(const sys::DictionaryPtr &item)
{
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    return loader.diskImageExists(loader.cacheKeyForUrl(HomeAdManager::pictureUrl(item)));
}

}  // namespace

HomeAdView *HomeAdView::shareInstance()
{
    return sys::Singleton<HomeAdView>::instance();
}

HomeAdView::HomeAdView() : ui::View(ui::Screen::bounds())
{
    setUpView();
}

// The timer goes first, so that it cannot fire into a half-destroyed overlay.
HomeAdView::~HomeAdView()
{
    stopTimer();
    // The overlay may sit in its own window; it must not be deleted twice.
    if (superview())
        removeFromSuperview();
}

void HomeAdView::setUpView()
{
    setBackgroundColor(ui::Color::whiteColor());
    const double width = bounds().width();
    const ui::Size area = HomeAdManager::pictureAreaSize(bounds().size());
    _cell = new AdViewCell(this);
    _cell->setObjectName(QStringLiteral("adPicture"));
    _cell->setFrame(ui::Rect(0, 0, width, area.height()));
    _cell->setContentMode(ui::View::ContentMode::AspectFill);
    _cell->setClipsToBounds(true);
    _cell->setBackgroundColor(ui::Color::white(0.9));
    auto *tap = new ui::TapGesture(_cell);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { cellTapAction(); });
    _cell->addGestureRecognizer(tap);
    // On a 480-point-high screen the picture fills everything and _logoView stays null, which
    // setBackgroundImageView allows for.
    if (area.height() < bounds().height()) {
        _logoView = new ui::ImageView(ui::Image(), this);
        _logoView->setObjectName(QStringLiteral("adLogo"));
        _logoView->setFrame(ui::Rect(0, area.height(), width, bounds().height() - area.height()));
        _logoView->setBackgroundColor(ui::Color::whiteColor());
        _logoView->setContentMode(ui::View::ContentMode::AspectFit);
    }
    // Made after the picture, so both buttons lie above it. At a width of 375 the countdown covers
    // 275 to 315 and the skip button 315 to 375, side by side.
    _skipButton = homeAdViewButton(this, ui::Rect(width - 60, 20, 60, 35), kSkipTitle);
    _skipButton->addTarget(
        this, [this](ui::Control *) { cancelBtnAction(); }, ui::Control::kTouchUpInside);
    _countdownButton = homeAdViewButton(this, ui::Rect(width - 100, 20, 40, 35), QString());
    _countdownButton->addTarget(
        this, [this](ui::Control *) { delayBtnAction(); }, ui::Control::kTouchUpInside);
}

// The cache is checked before shareInstance, so a launch with nothing to show does not build the
// overlay; the callback then runs before this returns null.
HomeAdView *HomeAdView::showInView(
    ui::View *view, const sys::ArrayPtr &items, DismissAction dismissAction)
{
    if (!checkImageCache(items)) {
        if (dismissAction)
            dismissAction(false, false, nullptr);
        return nullptr;
    }
    HomeAdView *overlay = shareInstance();
    if (!overlay->_isShow)
        overlay->showOverlay(view, items, std::move(dismissAction));
    return overlay;
}

// Applies the same three tests as setDisplayImage and must stay in step with it, or a showing
// could start with no item to pick.
bool HomeAdView::checkImageCache(const sys::ArrayPtr &items)
{
    if (!items)
        return false;
    for (const sys::Value &value : items->items()) {
        const sys::DictionaryPtr item = value.dictionary();
        if (item && inTheTimeRang(item) && homeAdViewIsCached(item))
            return true;
    }
    return false;
}

// Both ends count: with a start of 100 and an end of 200, the times 100 and 200 are inside and 201
// is not. An item lacking either bound is never shown.
bool HomeAdView::inTheTimeRang(const sys::DictionaryPtr &item)
{
    if (!item || item->value(kStartTimeKey).isNothing() || item->value(kEndTimeKey).isNothing())
        return false;
    const double now = sys::Clock::now();
    return item->value(kStartTimeKey).toDouble() <= now
        && now <= item->value(kEndTimeKey).toDouble();
}

// Does not look at the time range, so the picture of an advertisement that starts later is already
// there when its time comes.
void HomeAdView::cacheImages(const sys::ArrayPtr &items)
{
    if (!items)
        return;
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    for (const sys::Value &value : items->items()) {
        const sys::DictionaryPtr item = value.dictionary();
        if (!item || homeAdViewIsCached(item))
            continue;
        const QUrl url = HomeAdManager::pictureUrl(item);
        if (!url.isValid() || url.isEmpty())
            continue;
        // Only fills the cache: a failed download is tried again at the next activation.
        loader.loadImage(
            url, sys::ImageLoader::RetryFailed, &loader,
            [](qint64 received, qint64) { sys::logInfo("ad", "receivedSize is %ld", received); },
            nullptr);
    }
}

// Asks whether the overlay exists first, since shareInstance would otherwise build one just to
// close it.
void HomeAdView::dismiss()
{
    if (sys::Singleton<HomeAdView>::exists())
        shareInstance()->cancelBtnAction();
}

void HomeAdView::showOverlay(
    ui::View *view, const sys::ArrayPtr &items, DismissAction dismissAction)
{
    _isShow = true;
    // Kept apart from the guarded _shownIn, whose null could also mean that the given view has
    // been deleted meanwhile.
    _showInOwnWindow = !view;
    _shownIn = view;
    _dismissAction = std::move(dismissAction);
    const sys::DictionaryPtr item = setDisplayImage(items);
    // A missing item or too short a time is raised to kMinimumSeconds, so the countdown never
    // starts at zero or below.
    _time = std::max(item ? item->value(kSecondsKey).toDouble() : 0.0, kMinimumSeconds);
    stopTimer();
    showRemaining();
    // The overlay goes up, and its time starts, once the picture is decoded: the launch's first
    // frame shows the screen beneath without waiting for it.
    _cell->setData(item, [this](bool hasPicture) { pictureReady(hasPicture); });
}

// Second half of showOverlay, run when the picture has been read. All the state it uses is set
// before setData is called, so an immediate answer works as well as a late one.
void HomeAdView::pictureReady(bool hasPicture)
{
    // Dismissed while the picture was read: it ended there.
    if (!_isShow || superview())
        return;
    ui::View *in = _showInOwnWindow ? cusWindow() : _shownIn.data();
    if (!hasPicture || !in) {
        // A cached file that is no picture (or a view gone meanwhile): nothing was shown.
        if (!hasPicture)
            sys::logWarning("ad", "the cached launch picture could not be read");
        _isShow = false;
        releaseWindow();
        // The callback is taken out of the member before it runs, and _isShow is already off, so a
        // new showing started from inside it keeps its own callback.
        const DismissAction action = std::move(_dismissAction);
        _dismissAction = nullptr;
        if (action)
            action(false, false, nullptr);
        return;
    }
    _shownIn = in;
    if (!_logoName.isEmpty())
        setBackgroundImageView(ui::Image::named(std::exchange(_logoName, QString())));
    // The last fade left the shared overlay at 0, so without this a second showing would be
    // invisible.
    setAlpha(1);
    setFrame(in->bounds());
    in->addSubview(this);
    // Its time runs from its first frame on screen (see paintEvent).
    _countdownWaitsForFrame = true;
    // Asks for a paint, since the countdown waits for paintEvent to see the flag.
    update();
}

// Reading the flag also clears it, so of all the repaints in a showing just the first one starts
// the countdown.
void HomeAdView::paintEvent(QPaintEvent *event)
{
    ui::View::paintEvent(event);
    if (!std::exchange(_countdownWaitsForFrame, false))
        return;
    // Once control is back in the event loop: the frame is on screen by then. A start that is
    // still drawing its first frames (a window's first drawing through OpenGL can take a
    // second) would otherwise eat into the picture's time before anyone sees it.
    QMetaObject::invokeMethod(
        this, [this] { startCountdown(); }, Qt::QueuedConnection);
}

// The call was queued, so the overlay may have been dismissed since; a running timer is kept, as a
// second one would count twice as fast.
void HomeAdView::startCountdown()
{
    if (!_isShow || _timer)
        return;
    _timer = sys::Timer::scheduled(
        1.0, true, this, [this] { timerAction(); }, sys::Timer::Mode::Common);
}

// Picks at random with equal chances among the items that are in time and cached; the bound is
// exclusive, so the index stays within the list. Null if none qualifies.
sys::DictionaryPtr HomeAdView::setDisplayImage(const sys::ArrayPtr &items)
{
    QList<sys::DictionaryPtr> candidates;
    if (items) {
        for (const sys::Value &value : items->items()) {
            const sys::DictionaryPtr item = value.dictionary();
            if (item && inTheTimeRang(item) && homeAdViewIsCached(item))
                candidates << item;
        }
    }
    if (candidates.isEmpty())
        return nullptr;
    return candidates.at(int(QRandomGenerator::global()->bounded(int(candidates.size()))));
}

// A time of 2.5 reads 3, then 2 and 1 on the next ticks; at -0.5 it is held at 0.
void HomeAdView::showRemaining()
{
    // Whole seconds left, counted up, so a fractional time never shows a second too few.
    const qint64 shown = qint64(std::ceil(std::max(_time, 0.0)));
    _countdownButton->setTitle(sys::format(kCountdownFormat, shown));
}

// Runs once a second. A time of 3 ends on the third tick at exactly 0, and 2.5 also on the third,
// at -0.5.
void HomeAdView::timerAction()
{
    _time -= 1;
    showRemaining();
    // At or below zero: a fractional time never reaches exactly zero.
    if (_time <= 0)
        dismissWitdHasCacheImages(true, false);
}

// _isShow goes off as soon as a dismissal begins, so a second press during the fade does not start
// another one.
void HomeAdView::cancelBtnAction()
{
    if (_isShow)
        dismissWitdHasCacheImages(true, false);
}

void HomeAdView::delayBtnAction()
{
    if (_isShow)
        dismissWitdHasCacheImages(true, false);
}

// An item without a click-through address ignores the tap and the picture stays for its full time.
void HomeAdView::cellTapAction()
{
    const sys::DictionaryPtr item = _cell->data();
    if (!_isShow || !item || item->value(kClickThroughKey).toString().isEmpty())
        return;
    dismissWitdHasCacheImages(true, true);
}

// The common end of a showing. The flags and the timer are reset at once, so neither a tick nor a
// late first paint can act during the fade; the callback waits until the overlay is gone.
void HomeAdView::dismissWitdHasCacheImages(bool hasCacheImages, bool isTap)
{
    _isShow = false;
    _countdownWaitsForFrame = false;
    stopTimer();
    // The delay and the fade both outlive this call, so each block checks the guarded pointer
    // before touching the overlay.
    QPointer<HomeAdView> self(this);
    sys::dispatchAfter(kFadeDelay, this, [self, hasCacheImages, isTap] {
        if (!self)
            return;
        ui::animate(
            self, kFadeDuration, [self] { self->setAlpha(0); },
            [self, hasCacheImages, isTap](bool) {
                if (!self)
                    return;
                // The overlay leaves its parent before the window is destroyed; otherwise the
                // window would delete the shared overlay along with its other children.
                self->removeFromSuperview();
                self->releaseWindow();
                const DismissAction action = std::move(self->_dismissAction);
                self->_dismissAction = nullptr;
                if (action)
                    action(hasCacheImages, isTap, self->_cell->data());
            });
    });
}

void HomeAdView::setBackgroundImageView(const ui::Image &image)
{
    if (image.isNull() || !_logoView)
        return;
    _logoView->setImage(image);
}

// Before the overlay is up only the name is kept, and pictureReady loads the image when it is
// needed. This lets the caller set the logo right after showInView, whether or not the picture is
// ready.
void HomeAdView::setBackgroundImageNamed(const QString &name)
{
    if (superview())
        setBackgroundImageView(ui::Image::named(name));
    else
        _logoName = name;
}

// Made on first use and kept until releaseWindow. Its level is one below the alerts, so they still
// appear above the advertisement.
ui::Window *HomeAdView::cusWindow()
{
    if (!_cusWindow) {
        _cusWindow = std::make_unique<ui::Window>(ui::Screen::bounds());
        _cusWindow->setObjectName(QStringLiteral("launchAdWindow"));
        _rootScreen = std::make_unique<ui::ViewController>();
        _cusWindow->setRootViewController(_rootScreen.get(), _rootScreen->view());
        _cusWindow->setWindowLevel(ui::Window::kLevelAlert - 1);
        _cusWindow->setHidden(false);
    }
    return _cusWindow.get();
}

// Detaches the root screen before the window goes and frees that screen last, so the window never
// holds a dead one. Does nothing when the overlay was shown in a given view.
void HomeAdView::releaseWindow()
{
    if (!_cusWindow)
        return;
    _cusWindow->setRootViewController(nullptr);
    _cusWindow->setHidden(true);
    _cusWindow.reset();
    _rootScreen.reset();
}

// Also clears the pointer, because startCountdown refuses to run while a timer is set. Can be
// called with no timer running.
void HomeAdView::stopTimer()
{
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}
