/*
 * Shows a QR page in two forms, a card and a plain code made from the account's home page address,
 * and saves the visible one to the photo library. _isSample holds the choice: buttonAction sets it
 * from the tapped tab, updateState shows the matching view, and saveAction captures that same
 * view. Both views are built once at load and then shown or hidden. The address must be read
 * before they are built, and updateState has to run last, since it places the notice under the
 * view on show.
 */
#include "institution/ZQSaveQRCodeViewController.h"

#include "api/Common.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "institution/ZQCoreTextQRView.h"
#include "kit/ZQKeyboardScrollView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/QRCode.h"
#include "ui/Screen.h"
#include "vendor/PhotoLibrary.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kQRNavigationBarHeight = 64;
constexpr double kQRHeaderHeight = 44;
constexpr double kQRTabHeight = 42;
constexpr double kQRBottomHeight = 55;
// The bar sits one point lower than its height, over the scroll view's last point.
constexpr double kQRBottomTop = 54;
constexpr double kQRNoticeGap = 20;
constexpr double kQRPlainY = 50;
constexpr double kQRPlainInset = 10;

// The height below the navigation bar: a 667 point screen leaves 603. The bottom bar then runs
// from 549 to 604, and the scroll view from 44 to 548.
double qrVisibleHeight()
{
    return ui::Screen::size().height() - kQRNavigationBarHeight;
}

}  // namespace

ZQSaveQRCodeViewController::ZQSaveQRCodeViewController(QObject *parent) : BaseViewController(parent)
{ }

ZQSaveQRCodeViewController::~ZQSaveQRCodeViewController() = default;

void ZQSaveQRCodeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    _isSample = false;
    setTitle(kTitle);
    buildHeaderView();
    buildBottomView();
    // Without a signed-in account the person is looked up with id 0, so this cannot fail on a null
    // account.
    const ZQUserAccount *account = Common::shareInstance()->mainAccount();
    ZQPerson person(account ? account->personId() : 0);
    // Falls back to an empty text when there is no address. buildScrollView draws the code from
    // _url once, so a later change of _url would not show.
    _url = person.data()->value("home_page").toString(QStringLiteral(""));
    buildScrollView();
    updateState();
}

void ZQSaveQRCodeViewController::buildHeaderView()
{
    const double width = ui::Screen::size().width();
    _headerView = new ui::View(ui::Rect(0, 0, width, kQRHeaderHeight), view());
    _headerView->setBackgroundColor(ui::Color::whiteColor());
    // The order matters: index 0 is the card tab and index 1 the plain one, and it becomes part of
    // the tags below.
    const QString titles[] = {kCardTab, kPlainTab};
    for (int i = 0; i < 2; ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _headerView);
        button->setFrame(ui::Rect(i * width / 2, 0, width / 2, kQRTabHeight));
        button->setTitle(titles[i]);
        button->titleLabel()->setFont(ui::Font::system(15));
        button->setTitleColor(UIColorQMConstant::zq_gray_400());
        button->setTitleColor(UIColorQMConstant::zq_orange(), ui::Control::kSelected);
        // buttonAction finds the views by these tags. It relies on PlainTabTag being CardTabTag
        // plus 1 and on a line's tag being its tab's plus 100, so the constants must be changed
        // together.
        button->setTag(CardTabTag + i);
        button->setSelected(i == 0);
        button->addTarget(
            this, [this](ui::Control *sender) { buttonAction(static_cast<ui::Button *>(sender)); },
            ui::Control::kTouchUpInside);
        auto *line = new ui::View(ui::Rect(i * width / 2, 43, width / 2, 2), _headerView);
        line->setBackgroundColor(ui::Color::rgba(1, 0.5, 0, 1));
        line->setTag(CardLineTag + i);
        // The card tab starts selected with its line visible, which matches _isSample being false
        // at load.
        line->setHidden(i != 0);
    }
}

void ZQSaveQRCodeViewController::buildBottomView()
{
    const double width = ui::Screen::size().width();
    _bottomView = new ui::View(
        ui::Rect(0, qrVisibleHeight() - kQRBottomTop, width, kQRBottomHeight), view());
    _bottomView->setBackgroundColor(ui::Color::whiteColor());
    _saveButton = new ui::Button(ui::Button::Type::Custom, _bottomView);
    // Centred: on a 375 point wide screen the button starts at 97.5.
    _saveButton->setFrame(ui::Rect((width - 180) / 2, 10, 180, 34));
    _saveButton->setTitle(kSaveTitle);
    _saveButton->setTitleColor(ui::Color::whiteColor());
    _saveButton->titleLabel()->setFont(ui::Font::system(15));
    _saveButton->setBackgroundColor(UIColorQMConstant::zq_orange());
    _saveButton->setCornerRadius(4);
    _saveButton->addTarget(
        this, [this](ui::Control *) { saveAction(); }, ui::Control::kTouchUpInside);
}

void ZQSaveQRCodeViewController::buildScrollView()
{
    const double width = ui::Screen::size().width();
    // One factor scales the sizes and offsets of both QR views, so they keep their proportions on
    // other screen widths.
    const double s = ZQCoreTextQRView::scaleFactor();
    _scrollView = new ZQKeyboardScrollView(
        ui::Rect(0, kQRHeaderHeight, width, qrVisibleHeight() - kQRHeaderHeight - kQRBottomHeight),
        view());
    _scrollView->setBackgroundColor(ui::Color::clear());

    const double plainSide = kPlainSide * s;
    _simpleQRView = new ui::View(
        ui::Rect((width - plainSide) / 2, kQRPlainY * s, plainSide, plainSide), _scrollView);
    _simpleQRView->setBackgroundColor(ui::Color::whiteColor());
    const double codeSide = kPlainCodeSide * s;
    // The code is generated with a whole number of pixels per side, rounded down; the image view's
    // frame keeps the exact side.
    _QRImageView
        = new ui::ImageView(ui::QRCode::image(_url, int(std::floor(codeSide))), _simpleQRView);
    _QRImageView->setFrame(ui::Rect(kQRPlainInset * s, kQRPlainInset * s, codeSide, codeSide));

    _QRView = new ZQCoreTextQRView(ui::Rect((width - ZQCoreTextQRView::kWidth * s) / 2, 20 * s,
                                       ZQCoreTextQRView::kWidth * s, ZQCoreTextQRView::kHeight * s),
        _scrollView);

    // The top of 0 is provisional; updateState moves the label below the visible view.
    _noticeLabel = new ui::Label(ui::Rect(0, 0, width, 14), _scrollView);
    _noticeLabel->setText(kNotice);
    _noticeLabel->setTextAlignment(ui::TextAlignment::Center);
    _noticeLabel->setFont(ui::Font::system(12));
    _noticeLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _noticeLabel->setBackgroundColor(ui::Color::clear());
    // Both stay hidden until updateState picks one.
    _simpleQRView->setHidden(true);
    _QRView->setHidden(true);
}

// Has to run after each change of _isSample. The two views may end at different heights, so the
// notice and the scrollable height are worked out anew: a view ending at 400 puts the notice at
// 420 to 434 and the content's end at 474.
void ZQSaveQRCodeViewController::updateState()
{
    _simpleQRView->setHidden(true);
    _QRView->setHidden(true);
    ui::View *shown = _isSample ? _simpleQRView.data() : static_cast<ui::View *>(_QRView.data());
    shown->setHidden(false);
    ui::Rect notice = _noticeLabel->frame();
    notice.moveTop(shown->frame().bottom() + kQRNoticeGap);
    _noticeLabel->setFrame(notice);
    _scrollView->setContentSize(ui::Size(_scrollView->frame().width(), notice.bottom() + 40));
}

void ZQSaveQRCodeViewController::buttonAction(ui::Button *sender)
{
    // A tap on the selected tab changes nothing, so one tab of the two stays selected.
    if (!sender || sender->isSelected())
        return;
    const int tag = sender->tag();
    const int other = tag == CardTabTag ? PlainTabTag : CardTabTag;
    sender->setSelected(true);
    // A tab's underline carries the tab's tag plus 100. The result is used unchecked, so both
    // lines must stay in the header view.
    _headerView->viewWithTag(tag + 100)->setHidden(false);
    if (auto *button = qobject_cast<ui::Button *>(_headerView->viewWithTag(other)))
        button->setSelected(false);
    _headerView->viewWithTag(other + 100)->setHidden(true);
    _isSample = tag != CardTabTag;
    updateState();
}

// Renders the view at the screen's scale, so a side of 300 points at scale 2 gives 600 pixels, and
// the returned image carries that scale along.
ui::Image ZQSaveQRCodeViewController::captureView(ui::View *view)
{
    const double scale = ui::Screen::scale();
    const QImage drawn = view->snapshot(scale).pixels();
    // Opaque: what the view leaves clear is white in the album, not black.
    QImage opaque(drawn.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, drawn);
    // Painting is ended before the image is handed on, so no painter is still active on it.
    painter.end();
    return ui::Image(opaque, scale);
}

void ZQSaveQRCodeViewController::saveAction()
{
    ui::View *shown = _isSample ? _simpleQRView.data() : static_cast<ui::View *>(_QRView.data());
    // Captured before the save begins, so switching tabs while it runs does not alter the saved
    // picture.
    const ui::Image picture = captureView(shown);
    QPointer<ZQSaveQRCodeViewController> self(this);
    vendor::PhotoLibrary::shared().saveImage(
        picture.pixels(), this, [self, picture](const QUrl &, const sys::Error &error) {
            // The answer may come after the page is gone; the picture may then be saved, but there
            // is no view left for a message.
            if (self)
                self->image(picture, error);
        });
}

// Receives the outcome of the save: a null error means success, and otherwise its reason is shown.
// The picture is not used.
void ZQSaveQRCodeViewController::image(const ui::Image &, const sys::Error &error)
{
    if (!error.isNull())
        ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view());
    else
        ProgressHUDSimple::showMessageThenHide(kSavedText, view());
}
