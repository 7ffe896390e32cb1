/*
 * Scans codes with the camera and acts on the server's answer about them. viewDidAppear() settles
 * the camera permission, startScan() starts the line, the capture and the network check, and a
 * frame travels from onFrame() over the decode queue to captureOutput(), which stops the capture
 * and passes the text to QRVerification(). _decoding admits one frame at a time, and
 * _captureGeneration tells reads of an earlier capture from those of the current one. clear()
 * takes down the camera, preview and line when the screen disappears, so viewDidAppear() has to
 * build them again.
 */
#include "shell/ScanQRViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "common/UIAlertViewBlock.h"
#include "framework/SystemAlertView.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQLoginWithQRViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/Device.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/Reachability.h"
#include "sys/SerialQueue.h"
#include "sys/Timer.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHud.h"
#include "vendor/CameraSource.h"
#include "vendor/Permissions.h"
#include "vendor/SystemUrls.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *kScanLog = "scan";

// Reads just the leading major and minor numbers: "10.3.1" gives 10.3 and "8" gives 8. A version
// that does not begin with a digit gives 0 and so counts as older than the thresholds 7 and 8 used
// here.
double scanSystemVersion()
{
    static const QRegularExpression leading(QStringLiteral("^\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch match = leading.match(sys::Device::current().systemVersion());
    return match.hasMatch() ? match.captured(0).toDouble() : 0;
}

}  // namespace

// Computes the frames from the view's size alone, so it can be called for layout and for cropping
// alike. For a 320 x 568 view and a bar of 64, the box side is 220, the centre lies at (568 - 64)
// / 2 = 252, and the box starts at left 50, top 142.
ScanQRViewController::Geometry ScanQRViewController::geometry(const ui::Size &size, double navH)
{
    Geometry g;
    const double width = size.width();
    const double height = size.height();
    g.boxSide = width * 220 / 320;
    // The square that is decoded is larger than the box drawn, 260 against 220 on a 320-point
    // width, so a code reaching slightly past the box can still be read.
    g.detectionSide = width * 260 / 320;
    const double centreY = (height - navH) / 2;
    g.top = centreY - g.boxSide / 2;
    g.left = width / 2 - g.boxSide / 2;
    g.topDim = ui::Rect(0, 0, width, g.top);
    g.leftDim = ui::Rect(0, g.top, g.left, g.boxSide);
    g.rightDim = ui::Rect(width - g.left, g.top, g.left, g.boxSide);
    // In the example this starts at 142 + 220 = 362 and is 142 + 64 = 206 high, ending exactly at
    // 568. With a bar of 44 it runs 20 points past the bottom edge, which leaves no gap.
    g.bottomDim = ui::Rect(0, g.top + g.boxSide, width, g.top + 64);
    // The image reaches 6 points beyond the box on each side, so its border lies around the clear
    // square.
    g.boxImage = ui::Rect(g.left - 6, g.top - 6, g.boxSide + 12, g.boxSide + 12);
    const double clipWidth = g.boxImage.width() - 14;
    const double clipHeight = g.boxImage.height() - 12;
    // These are coordinates within the box image, as the container that clips the moving line is
    // its child. An image of 232 x 232 gives a clip area of 218 x 220 at (7, 6).
    g.clipArea = ui::Rect((g.boxImage.width() - clipWidth) / 2,
        (g.boxImage.height() - clipHeight) / 2, clipWidth, clipHeight);
    g.hint = ui::Rect(15, g.boxImage.bottom() + 30, width - 40, 50);
    g.noNetworkNotice = ui::Rect(width / 2 - 100, centreY - 30, 200, 60);
    const double vh = height - navH;
    const double vw = width;
    const double s = g.detectionSide;
    // Fractions of the area left by the bar, with the axes swapped: x and width run down the
    // screen, y and height across it. The example gives x = 122 / 504 and y = 30 / 320, with a
    // size of 260 / 504 by 260 / 320. frameCrop() relies on this order.
    g.rectOfInterest = QRectF((vh - s) / 2 / vh, (vw - s) / 2 / vw, s / vh, s / vw);
    return g;
}

// The taller value includes the status bar: viewWillAppear() takes 44 off it for the inset, which
// gives 20 from version 7 on and 0 before.
double ScanQRViewController::navigationHeight()
{
    return scanSystemVersion() >= 7 ? 64 : 44;
}

// Turns the detection square into the part of the camera picture to decode, as fractions of that
// picture. navH must be the height given to geometry(), or the square is scaled back wrongly. A
// frame or view without a size gives an empty rectangle, which also avoids dividing by zero.
QRectF ScanQRViewController::frameCrop(
    const QRectF &rectOfInterest, const ui::Size &view, double navH, const QSize &frame)
{
    if (frame.isEmpty() || view.width() <= 0 || view.height() <= 0)
        return QRectF();
    // Back from the rotated coordinates to points on the view.
    const double vh = view.height() - navH;
    // In the example for geometry() this gives back the 260-point square at (30, 122).
    const QRectF onView(rectOfInterest.y() * view.width(), rectOfInterest.x() * vh,
        rectOfInterest.height() * view.width(), rectOfInterest.width() * vh);
    // The picture fills the view, cut on the longer side.
    const double scale = std::max(view.width() / frame.width(), view.height() / frame.height());
    // A 1280 x 720 picture on a 320 x 568 view is scaled by 568 / 720, about 0.789, and becomes
    // about 1010 wide, with 345 hidden on either side. The square at x = 30 then begins at (30 +
    // 345) / 1010, about 0.37 of the picture's width.
    const double shownWidth = frame.width() * scale;
    const double shownHeight = frame.height() * scale;
    const double offsetX = (shownWidth - view.width()) / 2;
    const double offsetY = (shownHeight - view.height()) / 2;
    // The cut to the unit square keeps the crop inside the picture when the detection square
    // reaches past its edge.
    return QRectF((onView.x() + offsetX) / shownWidth, (onView.y() + offsetY) / shownHeight,
        onView.width() / shownWidth, onView.height() / shownHeight)
        .intersected(QRectF(0, 0, 1, 1));
}

ScanQRViewController::ScanQRViewController(QObject *parent)
    : BaseViewController(parent),
      _decoder({sys::BarcodeDecoder::Symbology::EAN13, sys::BarcodeDecoder::Symbology::EAN8,
          sys::BarcodeDecoder::Symbology::Code128, sys::BarcodeDecoder::Symbology::QRCode}),
      _decodeQueue(std::make_unique<sys::SerialQueue>(QStringLiteral("ScanQR.decode")))
{
    setHidesBottomBarWhenPushed(true);
}

ScanQRViewController::~ScanQRViewController()
{
    // The screen can be destroyed without having disappeared first, so the teardown is repeated
    // here. After that, decodes still waiting in the queue are dropped.
    clear();
    if (_decodeQueue)
        _decodeQueue->cancelPending();
}

void ScanQRViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    for (ui::View *&dim : _dims) {
        dim = new ui::View(ui::Rect(), view());
        dim->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    }
    _boxImage = new ui::ImageView(ui::Image::named(kBoxImage), view());
    _boxImage->setObjectName(QStringLiteral("scanBox"));
    _boxImage->setBackgroundColor(ui::Color::clear());
    _scanContaionView = new ui::View(ui::Rect(), _boxImage);
    // The line starts above this container and runs out below it; clipping hides it at both ends.
    _scanContaionView->setClipsToBounds(true);
    _scanContaionView->setBackgroundColor(ui::Color::clear());
    _hint = new ui::Label(ui::Rect(), view());
    _hint->setText(kHint);
    _hint->setTextAlignment(ui::TextAlignment::Center);
    _hint->setTextColor(ui::Color::whiteColor());
    _hint->setFont(ui::Font::system(13));
    _hint->setBackgroundColor(ui::Color::clear());
    _num = 0;
    // The layout has to come first, because setupLine() takes the line's width from the
    // container's bounds.
    layoutScanViews();
    setupLine();
}

void ScanQRViewController::layoutScanViews()
{
    const Geometry g = geometry(view()->bounds().size(), navigationHeight());
    // Whole points, so the four half-dark views meet without a seam on any screen width.
    const auto snapped = [](const ui::Rect &r) {
        // Edges are rounded, not sizes. Neighbouring views share the same edge value and so round
        // it alike: with a box left of 58.59, the left view ends at 59 and the box's dark surround
        // stays closed.
        return ui::Rect(QPointF(std::round(r.left()), std::round(r.top())),
            QPointF(std::round(r.right()), std::round(r.bottom())));
    };
    const ui::Rect dims[4] = {g.topDim, g.leftDim, g.rightDim, g.bottomDim};
    for (int i = 0; i < 4; ++i)
        _dims[i]->setFrame(snapped(dims[i]));
    _boxImage->setFrame(g.boxImage);
    _scanContaionView->setFrame(g.clipArea);
    _hint->setFrame(g.hint);
    // The notice and the preview are created later than the first layout, and the preview is
    // removed again by clear(), so either may be null here.
    if (_nonetNoticelabel)
        _nonetNoticelabel->setFrame(g.noNetworkNotice);
    if (_preview)
        _preview->setFrame(view()->bounds());
}

void ScanQRViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    layoutScanViews();
    // Views added or raised after the bar, such as the network notice, could cover it, so each
    // layout pass puts it back on top.
    if (_customNavBar)
        view()->bringSubviewToFront(_customNavBar);
}

// Replaces the line with a new one parked just above the clip area, where it cannot be seen. _num
// is left alone, so a caller that wants the sweep to begin afresh sets it to 0 itself.
void ScanQRViewController::setupLine()
{
    if (_line) {
        _line->removeFromSuperview();
        _line->deleteLater();
        _line = nullptr;
    }
    _line = new ui::ImageView(ui::Image::named(kLineImage), _scanContaionView);
    _line->setObjectName(QStringLiteral("scanLine"));
    _line->setAlpha(0.7);
    _line->setBackgroundColor(ui::Color::clear());
    _line->setFrame(ui::Rect(0, -kLineHeight, _scanContaionView->bounds().width(), kLineHeight));
}

void ScanQRViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The bar is built once, on the first appearance inside a navigation controller; later
    // appearances keep it.
    if (!navigationController() || _customNavBar)
        return;
    const double navH = navigationHeight();
    _customNavBar = new ui::NavigationBar(view());
    _customNavBar->setObjectName(QStringLiteral("scanNavigationBar"));
    _customNavBar->setFrame(ui::Rect(0, 0, view()->bounds().width(), navH));
    _customNavBar->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleBottomMargin);
    _customNavBar->setStatusBarInset(navH - 44);
    if (scanSystemVersion() >= 7) {
        _customNavBar->setBarTintColor(ui::Color::black());
    } else {
        _customNavBar->setBackgroundImage(ui::Image::solid(ui::Color::black()));
    }
    _customNavBar->setTintColor(ui::Color::whiteColor());
    _customNavItem = new ui::NavigationItem(this);
    _titleLabel = new ui::Label();
    _titleLabel->setText(kTitle);
    _titleLabel->setTextColor(ui::Color::whiteColor());
    _titleLabel->setFont(ui::Font::system(18));
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setBackgroundColor(ui::Color::clear());
    _titleLabel->sizeToFit();
    _customNavItem->setTitleView(_titleLabel);
    auto *back = new ui::Button(ui::Button::Type::Custom);
    back->setObjectName(QStringLiteral("scanBack"));
    back->setFrame(ui::Rect(0, 0, 30, 44));
    back->setImage(ui::Image::named(kBackImage).tinted(ui::Color::whiteColor()));
    back->addTarget(
        this, [this](ui::Control *) { onBack(this); }, ui::Control::kTouchUpInside);
    _customNavItem->setLeftBarButtonItem(new ui::BarButtonItem(back, _customNavItem));
    _customNavBar->setItems(_customNavItem, nullptr);
}

void ScanQRViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // clear() removed the line when the screen last disappeared, so each appearance starts with a
    // new line and a reset position.
    _num = 0;
    setupLine();
    const vendor::PermissionStatus status
        = vendor::Permissions::shared().status(vendor::PermissionKind::Camera);
    // A refusal matters only where there is a camera to refuse. Without one, control falls through
    // to continueAfterAuthorisation(), which reports the missing camera instead.
    if (vendor::CameraSource::isFrameSourceAvailable()
        && (status == vendor::PermissionStatus::Restricted
            || status == vendor::PermissionStatus::Denied)) {
        cameraServerEnableWarn();
        return;
    }
    if (status == vendor::PermissionStatus::NotDetermined
        && vendor::CameraSource::isFrameSourceAvailable()) {
        // The system asks on first use; a refusal ends as a refused camera does.
        QPointer<ScanQRViewController> self(this);
        vendor::Permissions::shared().request(
            vendor::PermissionKind::Camera, this, [self](bool granted) {
                if (!self)
                    return;
                if (granted)
                    self->continueAfterAuthorisation();
                else
                    self->cameraServerEnableWarn();
            });
        return;
    }
    continueAfterAuthorisation();
}

void ScanQRViewController::continueAfterAuthorisation()
{
    if (!_source)
        setupCamera();
    // setupCamera() reports failure by leaving _source null, so the second check is the error
    // path. A source that already exists is reused.
    if (!_source) {
        showNoCameraAlert();
        return;
    }
    startScan();
}

void ScanQRViewController::setupCamera()
{
    if (!vendor::CameraSource::isFrameSourceAvailable())
        return;
    _source = vendor::CameraSource::create();
    if (!_source)
        return;
    connect(_source.get(), &vendor::CameraSource::frameReady, this,
        [this](const QImage &frame) { onFrame(frame); });
    if (!_preview) {
        _preview = new ui::ImageView(ui::Image(), nullptr);
        _preview->setObjectName(QStringLiteral("cameraPreview"));
        _preview->setContentMode(ui::View::ContentMode::AspectFill);
        _preview->setClipsToBounds(true);
        // Index 0 puts the picture behind the dark views, the box and the hint. It stays
        // transparent until startCapture() has a running source and fades it in.
        view()->insertSubview(_preview, 0);
    }
    _preview->setFrame(view()->bounds());
    _preview->setAlpha(0);
}

// Serves both the first start and a restart after a read, so it creates the line and the timer
// only when they are missing.
void ScanQRViewController::startScan()
{
    if (!_line)
        setupLine();
    _line->setHidden(false);
    if (!_timer)
        _timer = sys::Timer::scheduled(
            kLineInterval, true, this, [this] { animation1(); }, sys::Timer::Mode::Common);
    startCapture();
    // The network check comes last because it may hide the line again, which was made visible
    // above.
    isHaveNetWork();
}

void ScanQRViewController::startCapture()
{
    if (!_source)
        return;
    if (!_source->isRunning()) {
        // start() returns an error that tests true on failure; the preview then stays transparent
        // and the generation unchanged.
        if (const sys::Error error = _source->start()) {
            sys::logError(kScanLog, "camera: %@", error.description());
            showNoCameraAlert();
            return;
        }
        // Counted only when the source really starts. Decodes still under way from the capture
        // before now carry an older number and are discarded in onFrame().
        ++_captureGeneration;
    }
    if (_preview)
        ui::animate(this, kPreviewFadeIn, [this] {
            if (_preview)
                _preview->setAlpha(1);
        });
}

bool ScanQRViewController::isCapturing() const
{
    return _source && _source->isRunning();
}

// One timer step of the sweep. _num holds the line's top; once it reaches the container's height,
// say 220, the line jumps back to just above the top edge and comes down again.
void ScanQRViewController::animation1()
{
    if (!_line)
        return;
    ui::Rect frame = _line->frame();
    const double y
        = _num >= _scanContaionView->bounds().height() ? -frame.height() : frame.y() + kLineStep;
    // The fraction is cut off, so kLineStep has to be at least one whole point: with less, the
    // line would stop moving once its top is at 0 or below that edge.
    _num = int(y);
    frame.moveTop(_num);
    _line->setFrame(frame);
}

// Does more than answer the question: it also subscribes to network changes on the first call and
// updates the notice each time.
bool ScanQRViewController::isHaveNetWork()
{
    sys::Reachability *reachability = sys::Reachability::shared();
    // This screen's own connection: the launch's handler stays, and ours ends with the screen.
    if (!_reachabilityObserved) {
        // The flag keeps the connection single. This method runs with every start and every read,
        // and repeated connections would run the handler several times per change.
        _reachabilityObserved = true;
        connect(reachability, &sys::Reachability::statusChanged, this,
            [this](sys::Reachability::Status status) {
                applyNetworkState(status != sys::Reachability::Status::NotReachable);
            });
    }
    const bool reachable = reachability->currentStatus() != sys::Reachability::Status::NotReachable;
    applyNetworkState(reachable);
    return reachable;
}

// Shows either the moving line or the notice. The capture itself keeps running while offline;
// captureOutput() is what ignores reads then.
void ScanQRViewController::applyNetworkState(bool reachable)
{
    if (!isViewLoaded())
        return;
    if (!_nonetNoticelabel) {
        _nonetNoticelabel = new ui::Label(ui::Rect(), nullptr);
        _nonetNoticelabel->setObjectName(QStringLiteral("noNetworkNotice"));
        _nonetNoticelabel->setText(kNoNetworkText);
        _nonetNoticelabel->setTextAlignment(ui::TextAlignment::Center);
        _nonetNoticelabel->setTextColor(ui::Color::whiteColor());
        _nonetNoticelabel->setFont(ui::Font::system(16));
        _nonetNoticelabel->setBackgroundColor(ui::Color::black());
        _nonetNoticelabel->setCornerRadius(6);
        _nonetNoticelabel->setClipsToBounds(true);
        // The label is created even when the network is up, so it goes in at the very back and is
        // brought forward only when needed. The layout call that follows gives it its frame.
        view()->insertSubview(_nonetNoticelabel, 0);
        layoutScanViews();
    }
    if (reachable) {
        if (_line)
            _line->setHidden(false);
        _nonetNoticelabel->setHidden(true);
    } else {
        _nonetNoticelabel->setHidden(false);
        if (_line)
            _line->setHidden(true);
        view()->bringSubviewToFront(_nonetNoticelabel);
    }
}

void ScanQRViewController::onFrame(const QImage &frame)
{
    if (_preview)
        _preview->setImage(ui::Image(frame));
    // The preview above takes every frame, but decoding skips those that arrive while one is in
    // work, so slow decoding drops frames instead of filling the queue.
    if (_decoding || !isCapturing())
        return;
    _decoding = true;
    const QRectF crop
        = frameCrop(geometry(view()->bounds().size(), navigationHeight()).rectOfInterest,
            view()->bounds().size(), navigationHeight(), frame.size());
    // The decode runs off the main thread, so it gets copies of the number, the decoder, the crop
    // and the frame, and does not read the screen's members.
    const quint64 generation = _captureGeneration;
    const sys::BarcodeDecoder decoder = _decoder;
    QPointer<ScanQRViewController> self(this);
    _decodeQueue->async([self, decoder, frame, crop, generation] {
        const std::optional<sys::BarcodeDecoder::Symbol> symbol = decoder.decode(frame, crop);
        sys::dispatchMain(self, [self, symbol, generation] {
            // Cleared before the checks below: an early return with the flag still set would keep
            // later frames from being decoded.
            self->_decoding = false;
            // A read from a capture that has stopped since is not this capture's.
            if (!symbol || !self->isCapturing() || generation != self->_captureGeneration)
                return;
            self->captureOutput(symbol->text);
        });
    });
}

void ScanQRViewController::captureOutput(const std::optional<QString> &text)
{
    // A read made offline is dropped while the camera goes on, so the same code can be read again
    // once the network is back.
    if (!isHaveNetWork())
        return;
    // The capture stops before the server is asked, so a code held in front of the camera is not
    // sent again with the next frame. Scanning resumes only through openAgain() or a new
    // appearance.
    if (_source)
        _source->stop();
    if (_line)
        _line->setHidden(true);
    stopLineTimer();
    _scanStr = text.value_or(QString());
    if (text)
        QRVerification();
    else
        openAgain();
}

void ScanQRViewController::openAgain()
{
    startScan();
    if (!_timer)
        _timer = sys::Timer::scheduled(
            kLineInterval, true, this, [this] { animation1(); }, sys::Timer::Mode::Common);
}

void ScanQRViewController::QRVerification()
{
    // A code that holds only white space is nothing to ask about: scanning goes on.
    if (NSStringutils::isBlankString(sys::Value(_scanStr))) {
        openAgain();
        return;
    }
    ui::ProgressHud::showHudAddedTo(view(), true);
    QPointer<ScanQRViewController> self(this);
    APIInstitutionWrapper::netWorkScanValidateWithValue(
        _scanStr,
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            self->hideSpinners();
            const sys::DictionaryPtr answer = data.dictionary();
            if (!answer)
                return;
            // What the value means depends on the type: a scan id for a desktop login, an address
            // for a page. Types other than the two tested below are treated as a page.
            const qint64 type = answer->value(kTypeKey).toInt();
            const QString value = answer->value(kValueKey).toString();
            if (type == kDesktopLoginType) {
                self->requestServer(value);
            } else if (type == kUnsupportedType) {
                self->showAlterView(kUnsupportedText);
            } else if (ui::NavigationController *nav = self->navigationController()) {
                // The page opens in the app's own web screen, whose allow-list decides what
                // the page may reach.
                auto *page = new WebPageViewController;
                page->setUrlPath(value);
                nav->pushViewController(page, true);
            }
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            self->hideSpinners();
            self->showAlterView(NSErrorAPIResponse::reason(error));
        },
        this);
}

void ScanQRViewController::requestServer(const QString &scanId)
{
    if (NSStringutils::isBlankString(sys::Value(_scanStr)))
        return;
    ui::ProgressHud::showHudAddedTo(view(), true);
    QPointer<ScanQRViewController> self(this);
    APIInstitutionWrapper::netWorkScanSuccessWithScanUuid(
        scanId,
        [self](const HTTPRequestPtr &, const sys::Value &) {
            self->hideSpinners();
            auto *login = new ZQLoginWithQRViewController;
            auto *nav = new ZQNavigationController(login);
            // The scanner is taken off the stack only once the login screen has been presented
            // over it, so the change beneath is not seen and closing the login does not lead back
            // to the camera.
            self->presentViewController(nav, true, [self] {
                if (self)
                    self->updateNavArray();
            });
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            self->hideSpinners();
            self->showAlterView(NSErrorAPIResponse::reason(error));
        },
        this);
}

void ScanQRViewController::updateNavArray()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The scanner drew a bar of its own; the screen that surfaces after it is removed needs the
    // controller's bar.
    nav->setNavigationBarHidden(false, true);
    // The list is edited as a whole and set without animation, as the presented screen covers the
    // stack at this moment.
    QList<ui::ViewController *> stack = nav->viewControllers();
    stack.removeAll(this);
    nav->setViewControllers(stack, false);
}

void ScanQRViewController::showAlterView(const QString &message)
{
    _alert = std::make_shared<SystemAlertView>(
        QString(""), message, kBackTitle, QStringList{kContinueTitle});
    QPointer<ScanQRViewController> self(this);
    // Index 0 is the back button and leaves the screen; the other button scans on. _alert keeps
    // the alert referenced after this method returns.
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*_alert, [self](qint64 index) {
        if (!self)
            return;
        if (index == 0)
            self->onBack(self);
        else
            self->openAgain();
    });
}

void ScanQRViewController::cameraServerEnableWarn()
{
    const bool settings = scanSystemVersion() >= 8;
    _alert = std::make_shared<SystemAlertView>(kCameraAlertTitle, QString(),
        settings ? kCameraCancelTitle : kCameraKnownTitle,
        settings ? QStringList{kCameraSettingsTitle} : QStringList());
    // From version 8 on, index 1 opens the system settings. Before that there is a single button,
    // so no index leads there.
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*_alert, [settings](qint64 index) {
        if (settings && index == 1)
            vendor::SystemUrls::openSettings();
    });
}

void ScanQRViewController::showNoCameraAlert()
{
    _alert = std::make_shared<SystemAlertView>(QString(""), kNoCameraText, kBackTitle);
    QPointer<ScanQRViewController> self(this);
    // The alert has one button, so the index does not matter: whichever way it is answered, the
    // screen is left.
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*_alert, [self](qint64) {
        if (self)
            self->onBack(self);
    });
}

void ScanQRViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    clear();
}

// Can be called repeatedly, as the destructor does after viewWillDisappear(): each part is tested
// for null and set to null once released.
void ScanQRViewController::clear()
{
    if (_source) {
        _source->stop();
        // The connection is cut before the source is let go, so no further frame reaches onFrame()
        // from it.
        _source->disconnect(this);
        _source.reset();
    }
    // Raised even without a source, so that a decode still under way cannot deliver its text to a
    // capture started later.
    ++_captureGeneration;
    if (_preview) {
        _preview->removeFromSuperview();
        _preview->deleteLater();
        _preview = nullptr;
    }
    if (_line) {
        _line->removeFromSuperview();
        _line->deleteLater();
        _line = nullptr;
    }
    stopLineTimer();
}

void ScanQRViewController::stopLineTimer()
{
    if (_timer)
        _timer->invalidate();
    // Setting the timer to null is what allows startScan() to make a new one, as it leaves an
    // existing timer untouched.
    _timer.reset();
}

void ScanQRViewController::hideSpinners()
{
    if (!isViewLoaded())
        return;
    // QRVerification() and requestServer() add their spinners without keeping a pointer, so
    // whatever is on the view is hidden. Each is marked for removal first, so it does not stay
    // behind as a hidden child.
    for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(view())) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(true);
    }
}
