/*
 * Shows one picture with a tip and a row of share buttons, and offers to save the picture on a
 * long press. Loading the view builds the subviews through accessors that create on first use,
 * lays them out, then requests the picture at a size computed from the view's frame. Sharing and
 * saving both take their pixels from the card's image view, so they use the resized picture that
 * was loaded and not the address. Each save attempt ends in the method image, which shows either a
 * toast or the permission alert.
 */
#include "shell/QMInviteViewController.h"

#include "common/UIAlertViewBlock.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SystemAlertView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "sys/DecodedImage.h"
#include "sys/Device.h"
#include "sys/Format.h"
#include "ui/ActionSheet.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "vendor/PhotoLibrary.h"
#include "vendor/ShareKit.h"
#include "vendor/SystemUrls.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>

namespace SharePlatform = vendor::SharePlatform;

namespace {

// The front window on the screen: the save sheet's window may still be listed, hidden, while
// it goes away, and a toast there would never be seen.
ui::Window *qmInviteLastVisibleWindow()
{
    const QList<ui::Window *> windows = ui::Application::shared().windows();
    // Walks the list from its end, so the last listed window that is not hidden wins.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (!(*it)->isHidden())
            return *it;
    return nullptr;
}

// A hairline one screen pixel thick along the top of its one-point frame: a view cannot be
// thinner than a point, so the line is drawn inside it.
class QMInviteHairline final : public ui::View {
public:
    QMInviteHairline(const ui::Color &color, ui::View *superview)
        : ui::View(ui::Rect(), superview), _color(color)
    { }
    void draw(QPainter &painter, const ui::Rect &) override
    {
        // At scale 2 the line is half a point high, and the rest of the frame stays unpainted.
        painter.fillRect(
            QRectF(0, 0, bounds().width(), 1.0 / ui::Screen::scale()), _color.toQColor());
    }

private:
    ui::Color _color;
};

// With no visible window to attach to, the toast falls back to the call that takes no window.
void qmInviteToast(const QString &text)
{
    if (ui::Window *window = qmInviteLastVisibleWindow())
        ProgressHUDSimple::showMessageThenHide(text, window);
    else
        ProgressHUDSimple::showWindowMessageThenHide(text);
}

}  // namespace

QMInviteViewController::QMInviteViewController(QObject *parent) : BaseViewController(parent) { }

QMInviteViewController::~QMInviteViewController() = default;

// Creates the card on the first call and returns the same view afterwards, so the gesture is
// attached only once. User interaction is switched on because the long press has to reach the
// image view.
ui::ImageView *QMInviteViewController::cardView()
{
    if (!_cardView) {
        _cardView = new ui::ImageView(ui::Image(), view());
        _cardView->setContentMode(ui::View::ContentMode::AspectFit);
        _cardView->setUserInteractionEnabled(true);
        auto *press = new ui::LongPressGesture(_cardView);
        press->addTarget(this, [this](ui::GestureRecognizer *g) { longGest(g); });
        _cardView->addGestureRecognizer(press);
    }
    return _cardView;
}

// The label and both hairlines are made together with their container, so once the container
// exists the layout can use all of them.
ui::View *QMInviteViewController::tipContentView()
{
    if (!_tipContentView) {
        _tipContentView = new ui::View(ui::Rect(), view());
        _tipLabel = new ui::Label(ui::Rect(), _tipContentView);
        _tipLabel->setText(kTipText);
        _tipLabel->setFont(ui::Font::system(13));
        _tipLabel->setTextColor(UIColorQMConstant::zq_gray_500());
        _tipLabel->setTextAlignment(ui::TextAlignment::Center);
        const ui::Color line = ui::Color::hex(QStringLiteral("#d8d8d8"));
        _tipLeftLine = new QMInviteHairline(line, _tipContentView);
        _tipRightLine = new QMInviteHairline(line, _tipContentView);
    }
    return _tipContentView;
}

ui::View *QMInviteViewController::shareContentView()
{
    if (!_shareContentView)
        _shareContentView = new ui::View(ui::Rect(), view());
    return _shareContentView;
}

// The button's tag holds the share platform's number, which shareBtnPressed reads back. One
// handler therefore serves every button, and a further platform needs only another tag and image.
ui::Button *QMInviteViewController::makeShareButton(int tag, const QString &imageName)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, shareContentView());
    button->setTag(tag);
    button->setImage(ui::Image::named(imageName));
    button->addTarget(
        this, [this, button](ui::Control *) { shareBtnPressed(button); },
        ui::Control::kTouchUpInside);
    return button;
}

ui::Button *QMInviteViewController::wxFriendBtn()
{
    if (!_wxFriendBtn)
        _wxFriendBtn = makeShareButton(
            SharePlatform::WeChatTimeline, QStringLiteral("ic_invite_pengyouquan"));
    return _wxFriendBtn;
}

ui::Button *QMInviteViewController::wxSessionBtn()
{
    if (!_wxSessionBtn)
        _wxSessionBtn
            = makeShareButton(SharePlatform::WeChatSession, QStringLiteral("ic_invite_weixin"));
    return _wxSessionBtn;
}

ui::Button *QMInviteViewController::weiboBtn()
{
    if (!_weiboBtn)
        _weiboBtn = makeShareButton(SharePlatform::SinaWeibo, QStringLiteral("ic_invite_weibo"));
    return _weiboBtn;
}

ui::Button *QMInviteViewController::qqBtn()
{
    if (!_qqBtn)
        _qqBtn = makeShareButton(SharePlatform::QQFriend, QStringLiteral("ic_invite_qq"));
    return _qqBtn;
}

void QMInviteViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    // The accessors are called for their side effect of creating the views. All of them must run
    // before the layout call below, which uses the tip's parts and the buttons without testing
    // each one.
    cardView();
    tipContentView();
    shareContentView();
    wxFriendBtn();
    wxSessionBtn();
    weiboBtn();
    qqBtn();
    viewDidLayoutSubviews();
    downloadImage();
}

void QMInviteViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Layout can run before viewDidLoad has built anything; the card is the first view made there.
    if (!_cardView)
        return;
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double height = bounds.height();
    const double cardTop = topLayoutGuide() + kCardMargin;
    // The card ends kCardBottom above the view's lower edge, and its height stops at zero when the
    // view is too short. Below it come the 17-point gap, the 18-point tip, 3 free points and the
    // 65-point strip, 103 in all.
    _cardView->setFrame(ui::Rect(kCardMargin, cardTop, width - 2 * kCardMargin,
        std::max(0.0, height - kCardBottom - cardTop)));
    const double tipTop = _cardView->frame().bottom() + kTipGap;
    _tipContentView->setFrame(ui::Rect(kCardMargin, tipTop, width - 2 * kCardMargin, kTipHeight));

    // The tip text centred between two hairlines that stop 10 points short of it.
    const double tipWidth = _tipContentView->frame().width();
    // The measured width is rounded up so that a fraction of a point cannot clip the text, and
    // limited to the container's width. With 355 points available and a text of 200, the label
    // starts at 77.5, the left line ends at 67.5 and the right one starts at 287.5.
    const double textWidth = std::min(
        tipWidth, std::ceil(_tipLabel->sizeThatFits(ui::Size(tipWidth, kTipHeight)).width()));
    const double textLeft = (tipWidth - textWidth) / 2;
    _tipLabel->setFrame(ui::Rect(textLeft, 0, textWidth, kTipHeight));
    const double hairline = 1;
    const double lineY = kTipHeight / 2;
    // A text nearly as wide as the container would make this negative; the line then gets zero
    // width instead.
    _tipLeftLine->setFrame(ui::Rect(0, lineY, std::max(0.0, textLeft - 10), hairline));
    const double rightStart = textLeft + textWidth + 10;
    _tipRightLine->setFrame(
        ui::Rect(rightStart, lineY, std::max(0.0, tipWidth - rightStart), hairline));

    _shareContentView->setFrame(ui::Rect(0, height - kStripHeight, width, kStripHeight));
    const QList<ui::Button *> buttons{_wxFriendBtn, _wxSessionBtn, _weiboBtn, _qqBtn};
    // The space left after both edges and the buttons is shared among the gaps between them: at a
    // width of 375, (375 - 90 - 128) / 3 is about 52.3. The divisor needs at least two buttons in
    // the list.
    const double gap
        = (width - 2 * kButtonEdge - buttons.size() * kButtonSize) / (buttons.size() - 1);
    const double buttonTop = (kStripHeight - kButtonSize) / 2;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setFrame(
            ui::Rect(kButtonEdge + i * (kButtonSize + gap), buttonTop, kButtonSize, kButtonSize));
}

void QMInviteViewController::downloadImage()
{
    const ui::Rect frame = view()->frame();
    ui::ProgressHud::showHudAddedTo(view(), true);
    // Without an address there is nothing to wait for: the card stays empty and the spinner
    // goes rather than turning for ever.
    if (_imgUrl.isEmpty()) {
        ui::ProgressHud::hideHudForView(view(), true);
        return;
    }
    const double scale = ui::Screen::scale();
    // Asks for the card's size in screen pixels, so the server does the scaling. A frame of 375 by
    // 667 at scale 2 gives 710 by 980. The height counts the bar as kBarHeight, while the layout
    // uses the actual top guide.
    const int pixelWidth = int(std::floor((frame.width() - 2 * kCardMargin) * scale));
    const int pixelHeight
        = int(std::floor((frame.height() - kBarHeight - kCardMargin - kCardBottom) * scale));
    _requestedUrl = QUrl(sys::format(kResizeFormat, _imgUrl, pixelWidth, pixelHeight));
    // The load may finish after the screen is gone, so the callback holds a guarded pointer. It
    // ignores the result, and a failed load removes the spinner just as a successful one does.
    QPointer<QMInviteViewController> self(this);
    UIImageViewcache::loadImageIntoView(cardView(), _requestedUrl, ui::Image(), 0,
        [self](const ui::Image &, const sys::Error &, sys::ImageSource, const QUrl &,
            ui::ImageView *) {
            if (self)
                ui::ProgressHud::hideHudForView(self->view(), true);
        });
}

void QMInviteViewController::shareBtnPressed(ui::Button *button)
{
    if (!button)
        return;
    const int platform = button->tag();
    vendor::ShareParameters parameters;
    parameters.setUseClientShare(true);
    sys::Value images;
    const ui::Image card = cardView()->image();
    // The card's decoded pixels are shared, not its address. The cast drops const to fit the
    // object pointer that the value holds.
    if (!card.isNull())
        images = sys::Value(sys::ObjectPtr(std::const_pointer_cast<sys::DecodedImage>(
            sys::DecodedImage::fromImage(card.pixels()))));
    parameters.setCommon(QString(), images, QUrl(), QString(), vendor::ShareContentType::Image);
    // The screen reports no outcome: the vendor app itself shows how the share went.
    vendor::ShareKit::shared().share(platform, parameters, QCoreApplication::instance(),
        [](vendor::ShareState, const sys::Value &, const sys::Value &, const sys::Error &) {});
}

void QMInviteViewController::longGest(ui::GestureRecognizer *recognizer)
{
    // A long press goes on reporting states while the finger moves and lifts; reacting only to
    // Began opens one sheet per press. A null recognizer passes the test and opens the sheet too.
    if (recognizer && recognizer->state() != ui::GestureRecognizer::State::Began)
        return;
    QPointer<QMInviteViewController> self(this);
    ui::ActionSheet::show(QString(), kCancelTitle, QString(), {kSaveTitle}, this,
        [self](ui::ActionSheet *sheet, int index) {
            // Save is the sheet's only other button, so any different index, cancel included, does
            // nothing.
            if (self && sheet && index == sheet->firstOtherButtonIndex())
                self->saveCardImage();
        });
}

void QMInviteViewController::saveCardImage()
{
    const ui::Image card = cardView()->image();
    // With no picture loaded, nothing is sent to the album. An error is made up here so that this
    // case ends in the same alert as a failed write.
    if (card.isNull()) {
        image(QImage(),
            sys::Error(vendor::PhotoLibrary::kErrorDomain, vendor::PhotoLibrary::WriteFailed,
                kSaveFailedText));
        return;
    }
    const QImage pixels = card.pixels();
    QPointer<QMInviteViewController> self(this);
    vendor::PhotoLibrary::shared().saveImage(
        pixels, this, [self, pixels](const QUrl &, const sys::Error &error) {
            if (self)
                self->image(pixels, error);
        });
}

// Common end of every save attempt. The picture itself is not used; only the error decides between
// toast and alert.
void QMInviteViewController::image(const QImage &, const sys::Error &error)
{
    if (!error) {
        qmInviteToast(kSavedText);
        return;
    }
    // Whatever the error, the album is what the user can do something about.
    showAuthorizationAlert();
}

void QMInviteViewController::showAuthorizationAlert()
{
    const bool settings = sys::Device::current().systemVersion().toDouble() >= 8.0;
    // The settings flag picks the buttons: cancel plus a way to the settings, or a single
    // acknowledging button.
    auto alert = std::make_shared<SystemAlertView>(kAlertTitle, kAlertMessage,
        settings ? kCancelTitle : kAlertOkTitle,
        settings ? QStringList{kAlertSettingsTitle} : QStringList());
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*alert, [settings](qint64 index) {
        // Index 1 is the settings button, after cancel at 0. The flag is tested again because the
        // one-button alert has no such choice.
        if (settings && index == 1 && vendor::SystemUrls::canOpenSettings())
            vendor::SystemUrls::openSettings();
    });
}
