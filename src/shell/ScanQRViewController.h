// The scanner: the camera picture behind a dark frame with a clear square, a moving scan line
// and a hint. Codes read inside the square go to the server, whose answer opens the desktop
// sign-in confirmation, a web page, or an alert saying the code is of no use here.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/BarcodeDecoder.h"
#include "ui/Geometry.h"

#include <QImage>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

class SystemAlertView;
namespace sys {
class SerialQueue;
class Timer;
}  // namespace sys
namespace ui {
class ImageView;
class Label;
class NavigationBar;
class NavigationItem;
}  // namespace ui
namespace vendor {
class CameraSource;
}

class ScanQRViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("扫描二维码");
    static inline const QString kHint = QStringLiteral("将二维码放入框内，即可自动扫描");
    static inline const QString kNoNetworkText = QStringLiteral("连接失败，请检查网络");
    static inline const QString kUnsupportedText = QStringLiteral("非常抱歉，暂不支持该二维码内容");
    static inline const QString kBackTitle = QStringLiteral("返回");
    static inline const QString kContinueTitle = QStringLiteral("继续扫码");
    static inline const QString kCameraAlertTitle
        = QStringLiteral("请到设置->隐私->相机中开启【Orbilo机构版】相机服务");
    static inline const QString kCameraCancelTitle = QStringLiteral("取消");
    static inline const QString kCameraSettingsTitle = QStringLiteral("去设置");
    static inline const QString kCameraKnownTitle = QStringLiteral("知道了");
    // No camera to open at all: said plainly, and "返回" leaves the screen.
    static inline const QString kNoCameraText = QStringLiteral("无法打开相机，请检查相机是否可用");
    static inline const QString kBoxImage = QStringLiteral("ic_scanbox.png");
    static inline const QString kLineImage = QStringLiteral("ic_barcode_orange.png");
    static inline const QString kBackImage = QStringLiteral("ic_back");
    static inline const QString kTypeKey = QStringLiteral("type");
    static inline const QString kValueKey = QStringLiteral("value");
    static constexpr qint64 kDesktopLoginType = 1;
    static constexpr qint64 kUnsupportedType = 5;
    static constexpr double kLineInterval = 0.01;
    static constexpr double kLineStep = 2;
    static constexpr double kLineHeight = 61;
    static constexpr double kPreviewFadeIn = 0.25;

    // Where everything goes on a view of `size` under a bar `navH` high.
    struct Geometry {
        double boxSide = 0;  // B
        double detectionSide = 0;  // S
        double top = 0;  // T
        double left = 0;  // L
        ui::Rect topDim, leftDim, rightDim, bottomDim;
        ui::Rect boxImage;
        ui::Rect clipArea;  // inside the box image
        ui::Rect hint;
        ui::Rect noNetworkNotice;
        // In the camera's rotated, normalised coordinates: x and width run down the screen
        // (over size.height - navH), y and height across it.
        QRectF rectOfInterest;
    };
    static Geometry geometry(const ui::Size &size, double navH);
    // 64 from system version 7 on, 44 before.
    static double navigationHeight();
    // The part of a `frame`-sized camera picture, shown filling `view` (aspect fill), that
    // the rectangle of interest covers, normalised to the picture.
    static QRectF frameCrop(
        const QRectF &rectOfInterest, const ui::Size &view, double navH, const QSize &frame);

    explicit ScanQRViewController(QObject *parent = nullptr);
    ~ScanQRViewController() override;

    bool shouldHiddenNavigationBar() const override { return true; }
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

    void setupCamera();
    void setupLine();
    void startScan();
    void animation1();
    bool isHaveNetWork();
    void QRVerification();
    void requestServer(const QString &scanId);
    void showAlterView(const QString &message);
    void cameraServerEnableWarn();
    void openAgain();
    void updateNavArray();
    void clear();
    // A decoded text from the capture (none: a read without text).
    void captureOutput(const std::optional<QString> &text);

    int num() const { return _num; }
    QString scanStr() const { return _scanStr; }
    bool isCapturing() const;
    ui::ImageView *line() const { return _line; }
    ui::View *scanContaionView() const { return _scanContaionView; }
    ui::Label *nonetNoticelabel() const { return _nonetNoticelabel; }
    ui::NavigationBar *customNavBar() const { return _customNavBar; }
    ui::ImageView *preview() const { return _preview; }
    bool hasLineTimer() const { return bool(_timer); }
    // A frame is with the decoder.
    bool isDecoding() const { return _decoding; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void layoutScanViews();
    void continueAfterAuthorisation();
    void startCapture();
    void onFrame(const QImage &frame);
    void applyNetworkState(bool reachable);
    void showNoCameraAlert();
    void stopLineTimer();
    void hideSpinners();

    int _num = 0;
    std::shared_ptr<sys::Timer> _timer;
    ui::View *_scanContaionView = nullptr;
    ui::ImageView *_boxImage = nullptr;
    ui::Label *_hint = nullptr;
    ui::View *_dims[4] = {};
    ui::NavigationItem *_customNavItem = nullptr;
    ui::Label *_titleLabel = nullptr;
    ui::NavigationBar *_customNavBar = nullptr;
    std::unique_ptr<vendor::CameraSource> _source;
    ui::ImageView *_preview = nullptr;
    ui::ImageView *_line = nullptr;
    ui::Label *_nonetNoticelabel = nullptr;
    QString _scanStr;
    bool _reachabilityObserved = false;
    // Frames go to the decoder one at a time; those arriving meanwhile are skipped.
    bool _decoding = false;
    quint64 _captureGeneration = 0;
    sys::BarcodeDecoder _decoder;
    std::unique_ptr<sys::SerialQueue> _decodeQueue;
    std::shared_ptr<SystemAlertView> _alert;
};
