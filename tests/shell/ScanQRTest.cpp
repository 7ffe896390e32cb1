// The scanner as a real offscreen screen: its geometry, codes read from the camera stand-in's
// frames, the server's answers from a local server, the network notice and camera refusals.
#include "api/APIManager.h"
#include "api/DeployConfig.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ScanQRViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQLoginWithQRViewController.h"
#include "shell/ZQNavigationController.h"
#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/Reachability.h"
#include "sys/UrlOpener.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHud.h"
#include "ui/QRCode.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/CameraSource.h"
#include "vendor/SystemUrls.h"
#include "vendor/testing/Fakes.h"

#include <QPainter>

using shelltest::ShellFixture;

namespace {

// A 750 x 1334 camera picture (the 375 x 667 screen at 2x) with the code of `text` in the
// middle of the scan box, or at the top left corner, outside it.
QImage scanFrame(const QString &text, bool inBox = true)
{
    // The sizes are in camera pixels, twice the view's points. For the 375 x 667 screen the box's
    // centre is (187.5, 301.5), so the code is centred on pixel (375, 603). The white patch runs
    // from (175, 403) to (575, 803) and the 360 pixel code lies 20 pixels inside it, which leaves
    // a light margin round the code on the grey picture.
    QImage frame(750, 1334, QImage::Format_RGB32);
    frame.fill(QColor(0x8a, 0x8f, 0x96));
    // Only a null string gives the plain grey picture. A string of blanks is still drawn as a
    // code, and the tests use both.
    if (text.isNull())
        return frame;
    const QImage code = ui::QRCode::image(text, 360).pixels();
    QPainter painter(&frame);
    const ui::Rect box = ScanQRViewController::geometry(ui::Size(375, 667), 64).boxImage;
    const QPointF centre = inBox ? box.center() * 2 : QPointF(100, 100);
    painter.fillRect(QRectF(centre - QPointF(200, 200), QSizeF(400, 400)), Qt::white);
    painter.drawImage(centre - QPointF(180, 180), code);
    return frame;
}

// Each test runs the scanner on a navigation stack in a real window. A still picture plays the
// camera and a local server answers the two scan calls. A test picks the behaviour by changing
// `picture`, `validate` and `success`, and then drives time itself with runFrames() or
// readAndAnswer().
class ScanQR : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The device's own version, whatever an earlier test left.
        sys::Device::current().setSystemVersion(
            QString::fromLatin1(sys::Device::kDefaultSystemVersion));
        // The server has to run before its url can be handed to the deploy hosts. A failure here
        // leaves SetUp early, with `nav` and `window` still null, and TearDown() runs all the
        // same.
        ASSERT_TRUE(server.start());
        testsupport::pointDeployHostsAt(server.url());
        // The replies are looked up when a request arrives, not when the handler is set, so a test
        // may assign `validate` or `success` at any point before the request they are meant for.
        // Any other path gets a 404.
        server.setFallback([this](const testsupport::RecordedRequest &r) {
            if (r.path.endsWith(QLatin1String("/service/scanValidate.do")))
                return validate;
            if (r.path.endsWith(QLatin1String("/service/scanSuccess.do")))
                return success;
            return testsupport::Reply::withStatus(404);
        });
        vendor::Permissions::shared().setStatus(
            vendor::PermissionKind::Camera, vendor::PermissionStatus::Authorized);
        // `picture` is read when a camera source is made. A new picture therefore has to be
        // assigned before the screen that should see it is opened; a source already running keeps
        // its old one. The rate of 10 matches the 0.1 s step in runFrames().
        vendor::CameraSource::setFactory([this](bool) {
            auto source = std::make_unique<vendor::StillImageSource>(picture, 10);
            sources << source.get();
            return source;
        });
        sys::UrlOpener::shared().reset();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        // The placeholder at the root is what the scanner returns to, so a stack of one screen is
        // how the tests recognise that the scanner has been left.
        nav = new ZQNavigationController(new PlaceholderViewController(QStringLiteral("Home")));
        nav->installAsRootOf(window.get());
        settle();
    }
    // Requests are waited for first, while the screens that take their answers still exist. The
    // checks on `nav` cover a SetUp() that stopped before the stack was built. The forced network
    // status is cleared because the reachability object is shared with the tests that follow.
    void TearDown() override
    {
        waitForRequests();
        // Screens leave their stack before the window goes, as they do in the app.
        if (nav && nav->presentedViewController())
            nav->dismissViewController(false);
        if (nav)
            nav->popToRootViewController(false);
        settle();
        window.reset();
        sys::Reachability::shared()->setForcedStatus(std::nullopt);
        // The device's own version again, which the bar's height follows: an emptied one would
        // give the next test a bar of 44 points.
        sys::Device::current().setSystemVersion(
            QString::fromLatin1(sys::Device::kDefaultSystemVersion));
        DeployConfig::setOverridesForTesting(nullptr);
        ShellFixture::TearDown();
    }
    // One round is not enough: the end of an animation can queue events, and handling those can
    // start another animation. The second round catches that follow-up work.
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
        testsupport::processEvents();
    }
    static bool waitForRequests()
    {
        // Both queues must be empty, the running requests and the ones waiting for a place. The
        // result is false when the wait gives up. It is taken before settle(), which then lets the
        // screens act on the answers, so it tells only that the queues were empty at that moment.
        const bool idle = testsupport::waitUntil([] {
            const APIManager *queue = APIManager::shareInstance();
            return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
        });
        settle();
        return idle;
    }
    ScanQRViewController *open()
    {
        // The stack holds the screen, so the returned pointer is good only while the scanner stays
        // on it. Tests in which an answer may close the scanner keep a QPointer beside it.
        auto *scan = new ScanQRViewController;
        nav->pushViewController(scan, true);
        settle();
        return scan;
    }
    int validations() const
    {
        // The count covers all requests since the last clearRequests(), not those of one screen. A
        // match adds 1, anything else 0.
        int n = 0;
        for (const testsupport::RecordedRequest &r : server.requests())
            n += r.path.endsWith(QLatin1String("/service/scanValidate.do"));
        return n;
    }
    // Frames arrive ten times a second: runs `frames` of them, each decoded to the end, or
    // fewer once `condition` holds.
    static bool runFrames(
        ScanQRViewController *scan, int frames,
        const std::function<bool()> &condition = [] { return false; })
    {
        // A frame can lead to the screen being closed and deleted, so the wait for the decoder
        // goes through a guarded pointer and ends when the screen is gone.
        QPointer<ScanQRViewController> guard(scan);
        for (int i = 0; i < frames && !condition(); ++i) {
            // One step of 0.1 s brings one frame. Decoding ends outside this simulated time, so it
            // is waited for, and the events are run afterwards to hand the result to the screen
            // before the condition is tested again.
            ui::test::advance(0.1);
            testsupport::waitUntil([&] { return !guard || !guard->isDecoding(); });
            testsupport::processEvents();
        }
        settle();
        // The condition is asked again after settling, so an effect of the very last frame still
        // counts. With the default condition the answer is false, and callers that only want time
        // to pass ignore it.
        return condition();
    }
    bool readAndAnswer(ScanQRViewController *scan)
    {
        const int before = validations();
        // Twenty frames are two seconds of simulated time. The wait ends on a new request, or when
        // the capture stops without one. The count must be tested first: once it has grown, `scan`
        // is no longer touched, and the answer may already have closed that screen.
        if (!runFrames(scan, 20, [&] { return validations() > before || !scan->isCapturing(); }))
            return false;
        return waitForRequests();
    }
    static testsupport::Reply envelope(qint64 code, const sys::Value &data = {})
    {
        // This builds the reply body the scanner parses. envelope(0, {type 5, value "x"}) gives
        // code 0, an empty msg and that data, while envelope(900100) gives the expired message and
        // no data. The data key is left out when there is none, rather than sent as null.
        const sys::DictionaryPtr body
            = sys::Dictionary::create({{"code", code}, {"msg", code ? "二维码已过期" : ""}});
        if (!data.isNil())
            body->set(QStringLiteral("data"), data);
        return testsupport::Reply::json(sys::Json::serialize(sys::Value(body)));
    }
    static ui::AlertView *alert()
    {
        // The last visible alert is taken as the current one. The result is null when none is up,
        // so tests assert it before they read from it.
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    testsupport::HttpTestServer server;
    // Code 0 without data is the starting answer for both calls. Tests that expect the scanner to
    // act on a reply set their own data.
    testsupport::Reply validate = envelope(0);
    testsupport::Reply success = envelope(0);
    QImage picture = scanFrame(QStringLiteral("https://m.orbilo.example/course/42"));
    QList<QPointer<vendor::CameraSource>> sources;
    std::unique_ptr<ui::Window> window;
    ZQNavigationController *nav = nullptr;
};

TEST(ScanQRGeometry, FollowsTheScreenSizeAndBarHeight)
{
    // The expected numbers follow from the width and from the height below the 64 point bar. For
    // 320 x 568 the side is 220, left is (320 - 220) / 2 = 50, top is (568 - 64 - 220) / 2 = 142
    // and the lower dimmed part is 568 - 142 - 220 = 206. The box picture reaches 6 points beyond
    // the square on each side, and the hint starts 36 points below it.
    struct Case {
        ui::Size size;
        double boxSide, top, left, bottomDim;
        ui::Rect box;
        double hintY;
        // The rectangle of interest has its axes exchanged: x and width run down the screen, y and
        // height across it. At 320 points the square grows by 20 on each side, which gives x = 122
        // / 504, y = 30 / 320, width = 260 / 504 and height = 260 / 320, where 504 is 568 - 64.
        // The margin grows with the width and is 23.4375 at 375 points.
        QRectF interest;
    } cases[] = {
        {ui::Size(320, 568), 220, 142, 50, 206, ui::Rect(44, 136, 232, 232), 398,
            QRectF(0.2421, 0.09375, 0.5159, 0.8125)},
        {ui::Size(375, 667), 257.8125, 172.59375, 58.59375, 236.59375,
            ui::Rect(52.59375, 166.59375, 269.8125, 269.8125), 466.40625,
            QRectF(0.2474, 0.09375, 0.5053, 0.8125)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        const ScanQRViewController::Geometry g = ScanQRViewController::geometry(c.size, 64);
        EXPECT_DOUBLE_EQ(g.boxSide, c.boxSide);
        EXPECT_DOUBLE_EQ(g.top, c.top);
        EXPECT_DOUBLE_EQ(g.left, c.left);
        EXPECT_DOUBLE_EQ(g.bottomDim.height(), c.bottomDim);
        EXPECT_EQ(g.boxImage, c.box);
        EXPECT_DOUBLE_EQ(g.hint.y(), c.hintY);
        // The table holds these fractions rounded to four places, hence a tolerance of half a unit
        // in the fourth.
        EXPECT_NEAR(g.rectOfInterest.x(), c.interest.x(), 5e-5);
        EXPECT_NEAR(g.rectOfInterest.y(), c.interest.y(), 5e-5);
        EXPECT_NEAR(g.rectOfInterest.width(), c.interest.width(), 5e-5);
        EXPECT_NEAR(g.rectOfInterest.height(), c.interest.height(), 5e-5);
    }
    // On a picture of the view's own shape the read square is the detection square.
    const ScanQRViewController::Geometry g = ScanQRViewController::geometry(ui::Size(320, 568), 64);
    // frameCrop() turns the fractions upright again and relates them to the whole picture instead
    // of the part below the bar. Multiplied by the view's size they must give the 220 point square
    // with its 20 point margin: 30 and 122 for the corner, 260 for the sides.
    const QRectF crop = ScanQRViewController::frameCrop(
        g.rectOfInterest, ui::Size(320, 568), 64, QSize(640, 1136));
    EXPECT_NEAR(crop.x() * 320, 30, 1e-6);
    EXPECT_NEAR(crop.y() * 568, 122, 1e-6);
    EXPECT_NEAR(crop.width() * 320, 260, 1e-6);
    EXPECT_NEAR(crop.height() * 568, 260, 1e-6);
}

TEST_F(ScanQR, ScreenDrawsItsFrameAndMovesTheLine)
{
    // Without a code in the picture nothing interrupts the capture, so the line and the preview
    // can be watched undisturbed.
    picture = scanFrame(QString());
    ScanQRViewController *scan = open();
    ASSERT_TRUE(scan->customNavBar());
    // The stack's bar is hidden because the screen draws its own, which must fill the same 64
    // points at the top.
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(ui::test::findByText(ScanQRViewController::kTitle, scan->view()));
    EXPECT_TRUE(ui::test::findByText(ScanQRViewController::kHint, scan->view()));
    EXPECT_EQ(scan->customNavBar()->frame(), ui::Rect(0, 0, 375, 64));
    EXPECT_TRUE(scan->isCapturing());
    EXPECT_TRUE(scan->hasLineTimer());
    // 2 points every 0.01 s, starting just above the clipping area and back there once past its
    // bottom. The line's own timer has moved it since the screen appeared, as far as the time
    // that took let it (a cold first screen of the run takes long enough to pass the bottom),
    // so the steps are counted from a start the test brings about: the bottom passed, once.
    scan->setupLine();
    ASSERT_TRUE(scan->line());
    EXPECT_DOUBLE_EQ(scan->line()->frame().y(), -ScanQRViewController::kLineHeight);
    const double bottom = scan->line()->superview()->bounds().height();
    // The bound of 1000 steps turns a line that does not move into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 1000 && scan->num() < bottom; ++i)
        scan->animation1();
    ASSERT_GE(scan->num(), bottom);
    // The step after the bottom is passed puts the line back at its start. No events run between
    // these calls, so the timer cannot add steps of its own and the count stays exact.
    scan->animation1();
    EXPECT_DOUBLE_EQ(scan->line()->frame().y(), -ScanQRViewController::kLineHeight);
    for (int i = 0; i < 10; ++i)
        scan->animation1();
    // Ten steps of 2 points bring the line to -41, so it started from -61, its own height above
    // the clipping area. `num` and the frame's y must stay equal.
    EXPECT_EQ(scan->num(), -41);
    EXPECT_DOUBLE_EQ(scan->line()->frame().y(), -41);
    // The preview may need a few frames before it is fully opaque. Five are allowed, and the wait
    // ends as soon as it is.
    runFrames(scan, 5, [&] { return scan->preview()->alpha() == 1.0; });
    EXPECT_EQ(scan->preview()->alpha(), 1.0);
    for (int i = 0; i < 40; ++i)
        scan->animation1();
    EXPECT_TRUE(ui::test::savePng(
        window.get(), testsupport::screenshotPath(QStringLiteral("scan_qr.png"))));
    nav->popViewController(false);
    settle();
}

TEST_F(ScanQR, ServerAnswersDecideWhatFollows)
{
    // Each row pairs the answers of the two calls with what the user should then see. For type 1
    // the second answer decides between the sign-in screen and an alert. Types 0, 2 and 3 open
    // their value as a page, and type 5 stands for the types the scanner does not support. The
    // message "*" means that any text will do, as long as there is one.
    struct Case {
        const char *name;
        testsupport::Reply validate;
        testsupport::Reply success;
        QString alertMessage;  // null: no alert
        QString page;  // null: no page opens
        bool presentsLogin;
    } cases[] = {
        {"desktop login", envelope(0, sys::Dictionary::create({{"type", 1}, {"value", "u-77"}})),
            envelope(0), QString(), QString(), true},
        {"desktop login refused",
            envelope(0, sys::Dictionary::create({{"type", 1}, {"value", "u-77"}})),
            envelope(900100), QStringLiteral("二维码已过期"), QString(), false},
        {"unsupported", envelope(0, sys::Dictionary::create({{"type", 5}, {"value", "x"}})),
            envelope(0), ScanQRViewController::kUnsupportedText, QString(), false},
        {"link 0", envelope(0, sys::Dictionary::create({{"type", 0}, {"value", "https://a.b/0"}})),
            envelope(0), QString(), QStringLiteral("https://a.b/0"), false},
        {"link 2", envelope(0, sys::Dictionary::create({{"type", 2}, {"value", "https://a.b/2"}})),
            envelope(0), QString(), QStringLiteral("https://a.b/2"), false},
        {"link 3", envelope(0, sys::Dictionary::create({{"type", 3}, {"value", "https://a.b/3"}})),
            envelope(0), QString(), QStringLiteral("https://a.b/3"), false},
        {"request error", testsupport::Reply::withStatus(500), envelope(0), QString("*"), QString(),
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        validate = c.validate;
        success = c.success;
        // Starting each case from an empty record makes the count of exactly one meaningful. The
        // code stays in front of the camera, so the scanner must stop at its first read and not
        // send it again.
        server.clearRequests();
        ScanQRViewController *scan = open();
        QPointer<ScanQRViewController> guard(scan);
        ASSERT_TRUE(readAndAnswer(scan));
        ASSERT_EQ(validations(), 1);
        const testsupport::RecordedRequest &sent = server.requests().front();
        EXPECT_EQ(sent.formField(QStringLiteral("value")),
            QStringLiteral("https://m.orbilo.example/course/42"));
        // The desktop sign-in may have closed the scanner already by the time both answers
        // are in; every other answer keeps it.
        ASSERT_TRUE(guard || c.presentsLogin);
        if (guard) {
            EXPECT_FALSE(scan->isCapturing());
            // A progress view may still be attached after it was dismissed, so either none is left
            // or the last one must be invisible.
            EXPECT_TRUE(ui::ProgressHud::allHudsForView(scan->view()).isEmpty()
                || !ui::ProgressHud::allHudsForView(scan->view()).last()->isVisible());
        }
        if (c.presentsLogin) {
            // The scanner leaves the stack under the sign-in screen, so that closing the sign-in
            // leads to the root and not back to the camera. The sign-in must be the top of a
            // navigation stack of its own.
            ASSERT_TRUE(testsupport::waitUntil(
                [&] { return !guard || nav->viewControllers().size() == 1; }));
            settle();
            auto *presented
                = qobject_cast<ZQNavigationController *>(nav->presentedViewController());
            ASSERT_TRUE(presented);
            EXPECT_TRUE(
                qobject_cast<ZQLoginWithQRViewController *>(presented->topViewController()));
            EXPECT_EQ(nav->viewControllers().size(), 1);
            EXPECT_FALSE(nav->isNavigationBarHidden());
            // The last request is the second call. It carries the value from the first answer,
            // here "u-77", as scanUuid.
            EXPECT_EQ(server.requests().back().formField(QStringLiteral("scanUuid")), "u-77");
            nav->dismissViewController(false);
            settle();
            continue;
        }
        if (!c.page.isNull()) {
            auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
            ASSERT_TRUE(page);
            // The page adds its own query parameters once it loads.
            EXPECT_EQ(QUrl(page->urlPath()).adjusted(QUrl::RemoveQuery).toString(), c.page);
            // Back from the page the camera is set up afresh and the code is read again.
            validate = envelope(0, sys::Dictionary::create({{"type", 5}}));
            nav->popViewController(false);
            ASSERT_TRUE(readAndAnswer(scan));
            EXPECT_EQ(validations(), 2);
            ASSERT_TRUE(alert());
            ASSERT_TRUE(ui::test::tap(ui::test::findByText(ScanQRViewController::kBackTitle)));
            settle();
            EXPECT_EQ(nav->viewControllers().size(), 1);
            continue;
        }
        ASSERT_TRUE(alert());
        EXPECT_TRUE(alert()->title().isEmpty());
        if (c.alertMessage != QLatin1String("*"))
            EXPECT_EQ(alert()->message(), c.alertMessage);
        else
            EXPECT_FALSE(alert()->message().isEmpty());
        EXPECT_EQ(alert()->buttonTitleAtIndex(0), ScanQRViewController::kBackTitle);
        EXPECT_EQ(alert()->buttonTitleAtIndex(1), ScanQRViewController::kContinueTitle);
        // "继续扫码" starts the capture again; "返回" leaves.
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(ScanQRViewController::kContinueTitle)));
        // The state is read straight after the tap, without running frames. The same code is still
        // in view, and a frame could be read and stop the capture again.
        EXPECT_TRUE(scan->isCapturing());
        EXPECT_TRUE(scan->hasLineTimer());
        ASSERT_TRUE(readAndAnswer(scan));
        ASSERT_TRUE(alert());
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(ScanQRViewController::kBackTitle)));
        settle();
        EXPECT_EQ(nav->viewControllers().size(), 1);
    }
}

TEST_F(ScanQR, CodesAreIgnoredOfflineAndBlankOrOutsideCodesAreNotSent)
{
    validate = envelope(0, sys::Dictionary::create({{"type", 5}}));
    // The status is forced before the screen opens, so the notice has to be there from the start
    // and not only after a change.
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::NotReachable);
    ScanQRViewController *scan = open();
    ASSERT_TRUE(scan->nonetNoticelabel());
    EXPECT_FALSE(scan->nonetNoticelabel()->isHidden());
    EXPECT_EQ(scan->nonetNoticelabel()->text(), ScanQRViewController::kNoNetworkText);
    EXPECT_TRUE(scan->line()->isHidden());
    // Half a second of frames with a readable code in the box. The capture goes on while offline,
    // which is what lets the next read work without reopening the screen.
    runFrames(scan, 5);
    EXPECT_EQ(validations(), 0);
    EXPECT_TRUE(scan->isCapturing());
    // Back online: the notice goes and the next read is checked.
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::ReachableViaWWAN);
    // No events are run after the status change, so the screen must react within the call itself.
    EXPECT_TRUE(scan->nonetNoticelabel()->isHidden());
    EXPECT_FALSE(scan->line()->isHidden());
    ASSERT_TRUE(readAndAnswer(scan));
    EXPECT_EQ(validations(), 1);
    ASSERT_TRUE(alert());
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(ScanQRViewController::kBackTitle)));
    settle();

    // A code of white space only, a code outside the square, a picture without a code:
    // nothing is sent and the capture keeps going.
    for (const QImage &frame :
        {scanFrame(QStringLiteral("  \n ")),
            scanFrame(QStringLiteral("https://m.orbilo.example/x"), false), scanFrame(QString())}) {
        picture = frame;
        scan = open();
        runFrames(scan, 5);
        // The one request is the online read from above. The record is not cleared in this test,
        // so a count that stays at 1 means these pictures sent nothing.
        EXPECT_EQ(validations(), 1);
        EXPECT_TRUE(scan->isCapturing());
        EXPECT_TRUE(scan->hasLineTimer());
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ScanQR, RefusedOrMissingCameraShowsWhy)
{
    // Version 8.0 is the lowest here that offers the way to the settings next to cancel, and 7.1
    // has a single button to acknowledge. Denied and Restricted are treated alike.
    struct Case {
        vendor::PermissionStatus status;
        const char *version;
        QString cancel;
        QStringList others;
    } cases[] = {
        {vendor::PermissionStatus::Denied, "9.3", ScanQRViewController::kCameraCancelTitle,
            {ScanQRViewController::kCameraSettingsTitle}},
        {vendor::PermissionStatus::Restricted, "8.0", ScanQRViewController::kCameraCancelTitle,
            {ScanQRViewController::kCameraSettingsTitle}},
        {vendor::PermissionStatus::Denied, "7.1", ScanQRViewController::kCameraKnownTitle, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        sys::Device::current().setSystemVersion(QString::fromLatin1(c.version));
        vendor::Permissions::shared().setStatus(vendor::PermissionKind::Camera, c.status);
        ScanQRViewController *scan = open();
        EXPECT_FALSE(scan->isCapturing());
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), ScanQRViewController::kCameraAlertTitle);
        EXPECT_EQ(alert()->buttonTitleAtIndex(0), c.cancel);
        EXPECT_EQ(alert()->numberOfButtons(), 1 + c.others.size());
        // This taps the settings button where there is one and the only button otherwise. Just the
        // settings button may open a url: one for the first two rows, none for the third. The
        // record is then reset so that each row counts from zero.
        const QString last = c.others.isEmpty() ? c.cancel : c.others.last();
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(last)));
        settle();
        EXPECT_EQ(sys::UrlOpener::shared().opened().size(), c.others.isEmpty() ? 0 : 1);
        sys::UrlOpener::shared().reset();
        EXPECT_EQ(nav->topViewController(), scan) << "the screen stays, dark";
        nav->popViewController(false);
        settle();
    }

    // No camera at all: said so, and "返回" leaves the screen.
    sys::Device::current().setSystemVersion(QString());
    vendor::Permissions::shared().setStatus(
        vendor::PermissionKind::Camera, vendor::PermissionStatus::Authorized);
    // Without the factory the search for a camera falls to the machine the test runs on. The last
    // part can only be checked where none is found, so it is skipped elsewhere.
    vendor::CameraSource::setFactory(nullptr);
    if (vendor::CameraSource::isFrameSourceAvailable())
        GTEST_SKIP() << "this machine has a camera";
    open();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), ScanQRViewController::kNoCameraText);
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(ScanQRViewController::kBackTitle)));
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

}  // namespace
