/*
 * Asks the user to confirm or refuse a login by QR code and sends the answer to the server.
 * viewDidLoad calls setupView, which creates the views with empty frames, and
 * viewDidLayoutSubviews gives them their places. The two buttons lead to loginBtnAction and
 * cancelBtnAction, which show a loading view, send a request and usually end in onDone. Only a
 * failed login keeps the screen open, so that the user can try again or cancel.
 */
#include "shell/ZQLoginWithQRViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kZQLoginQRButtonHeight = 44;
constexpr double kZQLoginQRSideMargin = 15;
// Two buttons of 44, the gap of 15 between them and 22 below: 125. The layout subtracts the same
// sum as literals, so change both together.
constexpr double kZQLoginQRLowerHeight = 125;
// The picture, headline and hint with their gaps take 80 + 30 + 20 + 9 + 21 = 160 of this.
constexpr double kZQLoginQRBlockHeight = 165;
constexpr double kZQLoginQRBarHeight = 64;

ui::Label *zqLoginQRLabel(
    const QString &text, double fontSize, const ui::Color &color, ui::View *superview)
{
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setText(text);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

}  // namespace

ZQLoginWithQRViewController::ZQLoginWithQRViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ZQLoginWithQRViewController::~ZQLoginWithQRViewController() = default;

void ZQLoginWithQRViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    // The back arrow closes the screen without answering the server.
    setLeftCancel();
    setupView();
}

// The order in which the picture and the two labels are added to _block matters:
// viewDidLayoutSubviews finds them by position.
void ZQLoginWithQRViewController::setupView()
{
    _upperView = new ui::View(ui::Rect(), view());
    _upperView->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _block = new ui::View(ui::Rect(), _upperView);
    _block->setBackgroundColor(ui::Color::clear());
    auto *picture = new ui::ImageView(ui::Image::named(QStringLiteral("ic_conmputer")), _block);
    picture->setObjectName(QStringLiteral("computer"));
    zqLoginQRLabel(kHeadline, 17, UIColorQMConstant::zq_gray_500(), _block)
        ->setObjectName(QStringLiteral("headline"));
    zqLoginQRLabel(kSafetyHint, 15, UIColorQMConstant::zq_gray_400(), _block)
        ->setObjectName(QStringLiteral("hint"));

    _lowerView = new ui::View(ui::Rect(), view());
    _loginBtn = new ui::Button(ui::Button::Type::Custom, _lowerView);
    _loginBtn->setTitle(kLoginTitle);
    _loginBtn->setTitleColor(ui::Color::whiteColor());
    _loginBtn->titleLabel()->setFont(ui::Font::system(17));
    _loginBtn->setBackgroundImage(ui::Image::solid(UIColorQMConstant::zq_orange_600()));
    _loginBtn->setCornerRadius(3);
    // Without clipping, the solid background image would show square corners over the rounded
    // ones.
    _loginBtn->setClipsToBounds(true);
    _loginBtn->addTarget(
        this, [this](ui::Control *) { loginBtnAction(); }, ui::Control::kTouchUpInside);

    _cancelBtn = new ui::Button(ui::Button::Type::Custom, _lowerView);
    _cancelBtn->setTitle(kCancelTitle);
    _cancelBtn->setTitleColor(UIColorQMConstant::zq_gray_500());
    _cancelBtn->titleLabel()->setFont(ui::Font::system(17));
    _cancelBtn->setBackgroundImage(ui::Image::solid(ui::Color::whiteColor()));
    _cancelBtn->setBorderColor(UIColorQMConstant::zq_gray_400());
    _cancelBtn->setBorderWidth(1);
    _cancelBtn->setCornerRadius(3);
    _cancelBtn->setClipsToBounds(true);
    _cancelBtn->addTarget(
        this, [this](ui::Control *) { cancelBtnAction(); }, ui::Control::kTouchUpInside);
    // Places the new views at once; an earlier layout pass would have returned without doing
    // anything.
    viewDidLayoutSubviews();
}

// With a 375 x 667 view and a top guide of 64, the upper part is 667 - 125 - 64 = 478 high, the
// block starts at 239 - 10 - 82.5 = 146.5, and the lower part runs from 542 to 667. The clamp
// keeps the upper height from going negative in a very low view.
void ZQLoginWithQRViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (!_upperView)
        return;
    const double width = view()->bounds().width();
    const double upperHeight
        = std::max(0.0, view()->bounds().height() - (88 + 15 + 22) - kZQLoginQRBarHeight);
    const double top = topLayoutGuide();
    _upperView->setFrame(ui::Rect(0, top, width, upperHeight));
    _block->setFrame(ui::Rect(
        0, upperHeight / 2 - 10 - kZQLoginQRBlockHeight / 2, width, kZQLoginQRBlockHeight));
    // Needs at least three subviews, since at() must not be given an index out of range. A view
    // inserted ahead of these would shift the frames onto the wrong ones.
    const QList<ui::View *> parts = _block->subviews();
    // Picture, headline and hint, top to bottom.
    parts.at(0)->setFrame(ui::Rect((width - 117) / 2, 0, 117, 80));
    parts.at(1)->setFrame(ui::Rect(0, 80 + 30, width, 20));
    parts.at(2)->setFrame(ui::Rect(0, 80 + 30 + 20 + 9, width, 21));
    _lowerView->setFrame(ui::Rect(0, top + upperHeight, width, kZQLoginQRLowerHeight));
    const double buttonWidth = width - 2 * kZQLoginQRSideMargin;
    _loginBtn->setFrame(ui::Rect(kZQLoginQRSideMargin, 0, buttonWidth, kZQLoginQRButtonHeight));
    _cancelBtn->setFrame(ui::Rect(
        kZQLoginQRSideMargin, kZQLoginQRButtonHeight + 15, buttonWidth, kZQLoginQRButtonHeight));
}

void ZQLoginWithQRViewController::loginBtnAction()
{
    ProgressHUDSimple::showLoading(QString(), view());
    // The answer can arrive after the screen is gone, so the handlers go through this guard
    // instead of using the controller directly.
    QPointer<ZQLoginWithQRViewController> guard(this);
    APIInstitutionWrapper::netWorkLoginWithScanSuccess(
        [guard](const HTTPRequestPtr &, const sys::Value &) {
            if (!guard)
                return;
            ProgressHUDSimple::showMessageThenHide(kLoginSuccess, guard->view(), guard, [guard] {
                // Checked again because the screen may be destroyed while the message is showing.
                if (guard)
                    guard->onDone(nullptr);
            });
        },
        [guard](const HTTPRequestPtr &, const sys::Error &error) {
            if (!guard)
                return;
            // The loading view is closed first, then the reason appears for kFailureToastSeconds;
            // onDone is not called here.
            ProgressHUDSimple::closeLoadingView(guard->view());
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), guard->view(), kFailureToastSeconds);
        },
        this);
}

// Leaves the screen whether or not the server accepts the cancellation: at once on success, and
// after the reason has been shown on failure. A failed request therefore does not hold the user
// here.
void ZQLoginWithQRViewController::cancelBtnAction()
{
    ProgressHUDSimple::showLoading(QString(), view());
    QPointer<ZQLoginWithQRViewController> guard(this);
    APIInstitutionWrapper::netWorkCancelLoginWithScanSuccess(
        [guard](const HTTPRequestPtr &, const sys::Value &) {
            if (!guard)
                return;
            ProgressHUDSimple::closeLoadingView(guard->view());
            guard->onDone(nullptr);
        },
        [guard](const HTTPRequestPtr &, const sys::Error &error) {
            if (!guard)
                return;
            ProgressHUDSimple::showMessageThenHide(
                NSErrorAPIResponse::reason(error), guard->view(), guard, [guard] {
                    if (guard)
                        guard->onDone(nullptr);
                });
        },
        this);
}

// Going back counts as a refusal: it sends the cancel request, and the screen closes only once
// that has been answered.
void ZQLoginWithQRViewController::onBack(QObject *sender)
{
    Q_UNUSED(sender);
    cancelBtnAction();
}
