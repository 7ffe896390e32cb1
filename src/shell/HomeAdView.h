// The launch advertisement's overlay: a cached picture over the whole screen (above a logo
// strip on tall screens) in a window of its own, with a countdown and a skip button. It goes up
// once its picture is decoded off the main thread and counts down from its first frame on
// screen; it fades out when the time is up, when skipped or when the picture is tapped, and
// then tells its dismiss action what happened.
#pragma once

#include "sys/Singleton.h"
#include "sys/Value.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>
#include <memory>

class AdViewCell;
namespace sys {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class ViewController;
class Window;
}  // namespace ui

class HomeAdView final : public ui::View {
    Q_OBJECT
public:
    // Whether a picture was shown, whether it was tapped, and the item shown.
    using DismissAction
        = std::function<void(bool hasCacheImages, bool isTap, const sys::DictionaryPtr &item)>;

    static inline const QString kSkipTitle = QStringLiteral("跳过>>");
    static inline const QString kCountdownFormat = QStringLiteral("%d秒");
    static inline const QString kStartTimeKey = QStringLiteral("start_time");
    static inline const QString kEndTimeKey = QStringLiteral("end_time");
    static inline const QString kSecondsKey = QStringLiteral("seconds");
    static inline const QString kClickThroughKey = QStringLiteral("clickThrough");
    static constexpr double kMinimumSeconds = 3;
    static constexpr double kFadeDelay = 0.25;
    static constexpr double kFadeDuration = 0.5;

    static HomeAdView *shareInstance();
    ~HomeAdView() override;

    // Shows one of `items` in `view` (null: the overlay's own window) once its picture is
    // decoded. Answers the overlay when it shows or already showed; else calls `dismissAction`
    // with (false, false, null) at once and answers null.
    static HomeAdView *showInView(
        ui::View *view, const sys::ArrayPtr &items, DismissAction dismissAction);
    // True when an item of `items` is in its time window and its picture is in the disk cache.
    static bool checkImageCache(const sys::ArrayPtr &items);
    // "start_time" <= now <= "end_time"; an item without both is never in its window.
    static bool inTheTimeRang(const sys::DictionaryPtr &item);
    // Downloads into the image cache the pictures of `items` it does not hold yet.
    static void cacheImages(const sys::ArrayPtr &items);
    // Dismisses the shared overlay as the skip button does.
    static void dismiss();

    // Picks, uniformly at random, an item in its window whose picture is cached; null when none.
    sys::DictionaryPtr setDisplayImage(const sys::ArrayPtr &items);
    void dismissWitdHasCacheImages(bool hasCacheImages, bool isTap);
    void cancelBtnAction();
    void delayBtnAction();
    void cellTapAction();
    void timerAction();
    // The logo under the picture; a null image is ignored.
    void setBackgroundImageView(const ui::Image &image);
    // The bundle image `name` becomes the logo as the overlay goes up (a drawing with text:
    // reading it at the launch's call would hold up the first frame).
    void setBackgroundImageNamed(const QString &name);
    // Made on first use: the screen's bounds, an empty root screen, just below the alert level.
    ui::Window *cusWindow();

    bool isShow() const { return _isShow; }
    // Whether the countdown runs: from the overlay's first frame on screen until it ends.
    bool isCountingDown() const { return _timer != nullptr; }
    double remainingSeconds() const { return _time; }
    AdViewCell *cell() const { return _cell; }
    ui::Button *skipButton() const { return _skipButton; }
    ui::Button *countdownButton() const { return _countdownButton; }
    ui::ImageView *logoView() const { return _logoView; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class sys::Singleton<HomeAdView>;
    HomeAdView();
    void setUpView();
    void showOverlay(ui::View *view, const sys::ArrayPtr &items, DismissAction dismissAction);
    // Puts the overlay up with the decoded picture and starts its countdown; a picture that
    // cannot be read ends the showing as if none was cached.
    void pictureReady(bool hasPicture);
    void startCountdown();
    void stopTimer();
    void showRemaining();
    void releaseWindow();

    std::unique_ptr<ui::Window> _cusWindow;
    std::unique_ptr<ui::ViewController> _rootScreen;
    QPointer<ui::View> _shownIn;
    bool _showInOwnWindow = false;
    bool _countdownWaitsForFrame = false;
    QString _logoName;
    AdViewCell *_cell = nullptr;
    ui::ImageView *_logoView = nullptr;
    ui::Button *_skipButton = nullptr;
    ui::Button *_countdownButton = nullptr;
    std::shared_ptr<sys::Timer> _timer;
    bool _isShow = false;
    double _time = 0;
    DismissAction _dismissAction;
};
