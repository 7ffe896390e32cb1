// The launch advertisement's list and showing: fetches the advertisements on each activation,
// signed in or not, keeps them in the standard defaults, downloads their pictures ahead
// of time, and at launch shows a cached one before the launch goes on.
#pragma once

#include "shell/ShellInterfaces.h"
#include "sys/Singleton.h"
#include "sys/Value.h"
#include "ui/Geometry.h"

#include <QObject>
#include <QUrl>

class HomeAdManager final : public QObject, public HomeAdManagerInterface {
    Q_OBJECT
public:
    static inline const QString kLanchAdKey = QStringLiteral("LanchAd");
    static inline const QString kItemsKey = QStringLiteral("items");
    static inline const QString kMaterialKey = QStringLiteral("material");
    static inline const QString kPictureSuffixFormat
        = QStringLiteral("@0e_%dw_%dh_1c_0i_1o_90Q_1x.png");
    static inline const QString kLogoImageName = QStringLiteral("bg_bot");
    // The logo strip under the picture, left out on 480-point-high screens.
    static constexpr double kLogoStripHeight = 110;
    static constexpr double kFullPictureScreenHeight = 480;
    static constexpr double kClickThroughDelay = 0.1;

    // Made on first use (by a launch without a link) and kept for the life of the process; it
    // listens for activations from then on.
    static HomeAdManager *sharedManager();
    ~HomeAdManager() override;

    // The stored list ("LanchAd"); null when none.
    sys::ArrayPtr adArray() const;
    // Null removes the key; a list equal to the stored one is not written again.
    void setAdArray(const sys::ArrayPtr &items);

    // Fetches the list, stores it and downloads the pictures not cached yet.
    void applicationDidBecomeActive();
    // Shows a cached advertisement from the stored list in its own window and runs `handler`
    // once it is gone; without one, runs `handler` at once.
    void showHomeADViewHandleNotification(std::function<void()> handler) override;

    // The picture area on a screen of `screen` points: all of it on 480-point-high screens,
    // else less the logo strip.
    static ui::Size pictureAreaSize(const ui::Size &screen);
    // "material" followed by the suffix with the picture area in pixels (truncated).
    static QUrl pictureUrl(const sys::DictionaryPtr &item, const ui::Size &screen, double scale);
    // The same for the current screen.
    static QUrl pictureUrl(const sys::DictionaryPtr &item);

private:
    friend class sys::Singleton<HomeAdManager>;
    HomeAdManager();
};
