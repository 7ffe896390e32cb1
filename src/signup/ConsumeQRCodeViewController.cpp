/*
 * Shows a QR code for confirming a lesson and polls the server until the confirmation arrives.
 * viewDidLoad builds the views from the properties set beforehand and schedules the first check;
 * each answer then either schedules the next one or ends the polling. An answer with open_status
 * reveals the student's block, one with status opens the result screen, and an error shows its
 * reason. The _following flag ties this together: it starts true, is cleared by the confirmation,
 * an error or leaving the screen, and is never set again, so late answers are dropped.
 */
#include "signup/ConsumeQRCodeViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APIWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQCreateQRImage.h"
#include "kit/UIImageViewAliyun.h"
#include "signup/ConsumeResultViewController.h"
#include "signup/ZQPopTipView.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// Shared by the code's first frame, its final layout and the help button beside it, so the three
// stay aligned when it changes.
constexpr double kConsumeCodeTop = 90;
constexpr double kConsumeStudentSide = 40;

ui::Label *consumeQRLabel(ui::View *parent, double size, const ui::Color &color,
    ui::TextAlignment alignment = ui::TextAlignment::Center)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

ConsumeQRCodeViewController::ConsumeQRCodeViewController(QObject *parent)
    : BaseViewController(parent)
{ }

// Covers a screen destroyed while still visible: the indicator is switched off if it was on, and a
// bubble that is still open loses its pointer to this object.
ConsumeQRCodeViewController::~ConsumeQRCodeViewController()
{
    setNetworkActivity(false);
    if (_tipView)
        _tipView->setDelegate(nullptr);
}

// The host fills the first placeholder and the URL the second, so the argument order must follow
// kSubmitPageFormat.
QString ConsumeQRCodeViewController::submitPageText(const QString &url)
{
    // The station's page reads everything after "url=" as the confirmation URL, so it goes in
    // as it came, "?" and "&" included.
    return sys::format(kSubmitPageFormat, ZQDeployEnv::sharedInstance()->hostMobileStation(), url);
}

// The labels and the code are filled once, from the properties as they stand now. Setting the
// detail, pay text or tip text after the view has loaded does not change what is shown.
void ConsumeQRCodeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());
    const sys::Value detail(_orderDetail);

    _nameLabel = consumeQRLabel(view(), 17, ui::Color::rgb(61, 61, 61));
    _nameLabel->setText(detail["teacher_user_name"].toString());
    _lessonLabel = consumeQRLabel(view(), 13, ui::Color::rgb(157, 157, 157));
    // A subject "数学", way "上门" and length 1.5 read "数学 上门 1.5小时"; %g drops trailing zeros, so a
    // length of 2.0 reads "2小时". A missing subject or way leaves an empty text in its place.
    _lessonLabel->setText(
        sys::format(kLessonLineFormat, detail["subject_name"].toString(QString("")),
            detail["lesson_way"].toString(QString("")), detail["total_length"].toDouble()));
    _qrImageView = new ui::ImageView(ui::Image(), view());
    // The frame has to be set before the code is drawn, because its width, 200, is passed as the
    // size of the image. When no image can be made, the view stays blank.
    _qrImageView->setFrame(ui::Rect(0, kConsumeCodeTop, kCodeSide, kCodeSide));
    if (const auto code
        = ZQCreateQRImage::createImageWithStr(submitPageText(_url), _qrImageView->frame().width()))
        _qrImageView->setImage(*code);
    _teacherAvatarView = new ui::ImageView(ui::Image(), _qrImageView);
    // Centred in the code: (200 - 30) / 2 = 85, so the avatar covers 85 to 115 both ways. As a
    // child of the code's view it moves along with it, and the layout pass need not place it.
    _teacherAvatarView->setFrame(ui::Rect(
        (kCodeSide - kAvatarSide) / 2, (kCodeSide - kAvatarSide) / 2, kAvatarSide, kAvatarSide));
    _teacherAvatarView->setCornerRadius(2);
    _teacherAvatarView->setClipsToBounds(true);
    UIImageViewAliyun::zqck_setAliyunImageWithURL(_teacherAvatarView,
        detail["teacher_avatar_url"].toString(), ui::Image::named(QStringLiteral("icon_head2")),
        ui::Size(kAvatarSide, kAvatarSide));
    _timeLabel = consumeQRLabel(view(), 15, ui::Color::rgb(61, 61, 61));
    _timeLabel->setText(_payInfo);
    _tipLabel = consumeQRLabel(view(), 13, ui::Color::rgb(157, 157, 157));
    _tipLabel->setText(_tipText.isNull() ? QString("") : _tipText);

    _studentView = new ui::View(ui::Rect(), view());
    _studentAvatarView = new ui::ImageView(ui::Image(), _studentView);
    _studentAvatarView->setClipsToBounds(true);
    _studentNameLabel
        = consumeQRLabel(_studentView, 15, ui::Color::rgb(61, 61, 61), ui::TextAlignment::Left);
    _statusLabel
        = consumeQRLabel(_studentView, 14, ui::Color::rgb(252, 126, 35), ui::TextAlignment::Right);
    // Hidden also means "not filled yet": checkStatus tests this state so that the block is filled
    // only once.
    _studentView->setHidden(true);

    _helpButton = new ui::Button(ui::Button::Type::Custom, view());
    _helpButton->setImage(ui::Image::named(QStringLiteral("ic_help")));
    QPointer<ConsumeQRCodeViewController> self(this);
    _helpButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->onTapHelp(sender);
        },
        ui::Control::kTouchUpInside);

    // Without a URL there is nothing to ask about, so polling never starts.
    if (!_url.isEmpty())
        scheduleFirstCheck();
}

// Stacks the rows from fixed offsets: the code ends at 90 + 200 = 290, the time line starts at
// 305, the tip at 333 and the student's block at 369. In a view 375 wide the code spans 87.5 to
// 287.5 and the help button starts at 292.5.
void ConsumeQRCodeViewController::viewDidLayoutSubviews()
{
    const double width = view()->bounds().width();
    _nameLabel->setFrame(ui::Rect(15, 20, width - 30, 24));
    _lessonLabel->setFrame(ui::Rect(15, 50, width - 30, 18));
    _qrImageView->setFrame(
        ui::Rect((width - kCodeSide) / 2, kConsumeCodeTop, kCodeSide, kCodeSide));
    _helpButton->setFrame(ui::Rect((width + kCodeSide) / 2 + 5, kConsumeCodeTop, 30, 30));
    double top = kConsumeCodeTop + kCodeSide + 15;
    _timeLabel->setFrame(ui::Rect(15, top, width - 30, 22));
    top += 28;
    _tipLabel->setFrame(ui::Rect(15, top, width - 30, 18));
    top += 36;
    _studentView->setFrame(ui::Rect(15, top, width - 30, kConsumeStudentSide));
    _studentAvatarView->setFrame(ui::Rect(0, 0, kConsumeStudentSide, kConsumeStudentSide));
    _studentNameLabel->setFrame(
        ui::Rect(kConsumeStudentSide + 10, 0, width / 2, kConsumeStudentSide));
    // Measured inside the student's block, which is 30 narrower than the view, so the status ends
    // flush with the block's right edge.
    _statusLabel->setFrame(ui::Rect(width - 30 - 130, 0, 130, kConsumeStudentSide));
}

void ConsumeQRCodeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The indicator follows the screen's visibility, not single requests: it stays on during the
    // pauses between checks.
    setNetworkActivity(true);
}

void ConsumeQRCodeViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    setNetworkActivity(false);
}

// When another screen merely covers this one, it is still in the navigation stack, so _following
// stays true and the checks go on.
void ConsumeQRCodeViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Left for good: an answer still on its way must neither schedule more nor open the result.
    if (isMovingFromParentViewController() || !navigationController())
        _following = false;
}

// The indicator belongs to the whole application, so it is touched only on a real change. The
// destructor's call after viewWillDisappear therefore does nothing and cannot switch off an
// indicator that another screen has turned on since.
void ConsumeQRCodeViewController::setNetworkActivity(bool on)
{
    if (_networkActivity == on)
        return;
    _networkActivity = on;
    ui::Application::shared().setNetworkActivityIndicatorVisible(on);
}

void ConsumeQRCodeViewController::scheduleFirstCheck()
{
    // Set going as the screen loads, the first check goes out even when the user has left by
    // then: it is held by the navigation stack, which outlives the screen. Its answer then
    // finds no screen and leads nowhere.
    QObject *holder = navigationController();
    // Outside a navigation stack the screen itself has to hold the timer and the request.
    if (!holder)
        holder = this;
    QPointer<ConsumeQRCodeViewController> self(this);
    // The URL is copied into the closure because the screen, and _url with it, may be gone when
    // the timer fires. A live, following screen takes the normal path through checkStatus;
    // otherwise the request is sent with handlers that do nothing.
    sys::dispatchAfter(kFirstCheckSeconds, holder, [self, holder, url = _url] {
        if (self && self->_following) {
            self->checkStatus();
            return;
        }
        APIWrapper::checkStatus(
            url, [](const HTTPRequestPtr &, const sys::Value &) {},
            [](const HTTPRequestPtr &, const sys::Error &) {}, holder);
    });
}

void ConsumeQRCodeViewController::scheduleCheck(double seconds)
{
    // The schedule holds the screen weakly: once it is gone, checking ends.
    QPointer<ConsumeQRCodeViewController> self(this);
    sys::dispatchAfter(seconds, this, [self] {
        if (self)
            self->checkStatus();
    });
}

// One step of the polling loop. The next check is scheduled only from a successful answer, so the
// pause of 2 seconds counts from that answer and a slow server does not pile up requests from the
// loop.
void ConsumeQRCodeViewController::checkStatus()
{
    if (_url.isEmpty() || !_following)
        return;
    QPointer<ConsumeQRCodeViewController> self(this);
    APIWrapper::checkStatus(
        _url,
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            // Tested again because the screen may have been left or destroyed while the request
            // was under way.
            if (!self || !self->_following)
                return;
            // This comes before the status test, so an answer carrying both flags still fills the
            // student's block before the result opens.
            if (data["open_status"].toInt() && self->_studentView->isHidden())
                self->fillStudent();
            if (data["status"].toInt()) {
                // Cleared before the result is pushed, so another answer still on its way is
                // dropped by the guard above and cannot push a second result.
                self->_following = false;
                self->openResult();
                return;
            }
            self->scheduleCheck(kNextCheckSeconds);
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self || !self->_following)
                return;
            // One failed check ends the polling for good; there is no retry while the screen stays
            // open.
            self->_following = false;
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

// Reads the avatar's frame for both the image size and the radius, so the layout pass must have
// run: a width of 40 gives a radius of 20 and a round picture.
void ConsumeQRCodeViewController::fillStudent()
{
    const sys::Value detail(_orderDetail);
    UIImageViewAliyun::zqck_setAliyunImageWithURL(_studentAvatarView,
        detail["user_avatar_url"].toString(), ui::Image::named(QStringLiteral("icon_head2")),
        _studentAvatarView->frame().size());
    _studentAvatarView->setCornerRadius(_studentAvatarView->frame().width() / 2);
    _studentNameLabel->setText(detail["user_name"].toString(QString("")));
    _statusLabel->setText(_usePlatEnsure ? kConfirmingFee : kConfirmingLesson);
    _studentView->setHidden(false);
}

// The result's properties are set before the push because its viewDidLoad reads them once. The
// same flag that chose the waiting text in fillStudent chooses the success text here.
void ConsumeQRCodeViewController::openResult()
{
    if (!navigationController())
        return;
    const sys::Value detail(_orderDetail);
    auto *result = new ConsumeResultViewController;
    result->setHidesBottomBarWhenPushed(true);
    result->setOrderDetail(_orderDetail);
    result->setPayInfo(_payInfo);
    result->setTipText(_usePlatEnsure ? kFeeConfirmed : kLessonConfirmed);
    result->setDetailUrl(APIInstitutionWrapper::getOrderDetailUrl(
        detail["purchase_id"].toString(QString("")), detail["teacher_user_id"].toInt()));
    navigationController()->pushViewController(result, true);
}

void ConsumeQRCodeViewController::onTapHelp(QObject *sender)
{
    auto *anchor = qobject_cast<ui::View *>(sender);
    ZQPopTipView::toggleConsumptionHelp(
        _tipView, anchor ? anchor : _helpButton.data(), view(), this);
}

// Clearing the pointer lets the next tap on the help button start without a bubble.
void ConsumeQRCodeViewController::popTipViewWasDismissedByUser(PopTipView *tip)
{
    // Closed by a tap, the bubble has left the page, which no longer frees it.
    if (tip)
        tip->deleteLater();
    _tipView = nullptr;
}
