/*
 * Covers the screen with a card that carries a QR code and turns a long press into saving that
 * picture to the photo album. The press opens an action sheet, the chosen button is translated to
 * an index, and index 0 leads through the permission check to the save and then to a success or
 * failure message. The sheet and the photo library answer later through callbacks, which hold a
 * guarded pointer because the notice may have been closed by then.
 */
#include "shell/ZQLumenTipView.h"

#include "common/UIAlertViewBlock.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SystemAlertView.h"
#include "sys/Error.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "vendor/Permissions.h"
#include "vendor/PhotoLibrary.h"

#include <memory>

namespace {

constexpr double kLumenTipCardSide = 40;
constexpr double kLumenTipCardTop = 153;
constexpr double kLumenTipCardHeight = 310;
constexpr double kLumenTipImageWidth = 140;
constexpr double kLumenTipImageHeight = 130;

// The text is measured at the card's full width and the label then shrunk to the result and
// centred: on a 240-wide card, text measuring 200 gets x = 20. The top is left at 0, so the caller
// has to move the label down.
ui::Label *lumenTipLabel(const QString &text, const ui::Color &color, ui::View *card)
{
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = 5;
    paragraph.alignment = ui::TextAlignment::Center;
    ui::TextAttributes attributes;
    attributes.font = ui::Font::system(12);
    attributes.color = color;
    attributes.paragraph = paragraph;
    auto *label = new ui::Label(ui::Rect(), card);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAttributedText(ui::AttributedString(text, attributes));
    const ui::Size fit = label->sizeThatFits(ui::Size(card->width(), 1000));
    label->setFrame(ui::Rect((card->width() - fit.width()) / 2, 0, fit.width(), fit.height()));
    return label;
}

}  // namespace

ZQLumenTipView *ZQLumenTipView::showViewTo(ui::View *view)
{
    auto *notice = new ZQLumenTipView(ui::Rect(ui::Point(0, 0), ui::Screen::size()));
    // With a null `view` the notice has no superview, and the caller is left to place it or delete
    // it.
    if (view)
        view->addSubview(notice);
    return notice;
}

ZQLumenTipView::ZQLumenTipView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.6));
    configUI();
    auto *press = new ui::LongPressGesture(this);
    press->setMinimumPressDuration(kPressSeconds);
    press->addTarget(this, [this](ui::GestureRecognizer *g) { longPress(g); });
    addGestureRecognizer(press);
}

// The card is stacked from the top down, and each step reads the frame set before it, so the order
// matters. If the top label is 35 high it spans 30 to 65, the picture spans 90 to 220, and the
// bottom label starts at 240. The card's own height is fixed and does not grow with the text.
void ZQLumenTipView::configUI()
{
    _centerView = new ui::View(ui::Rect(kLumenTipCardSide, kLumenTipCardTop,
                                   width() - 2 * kLumenTipCardSide, kLumenTipCardHeight),
        this);
    _centerView->setBackgroundColor(ui::Color::whiteColor());
    _centerView->setCornerRadius(6);
    const double cardWidth = _centerView->width();

    _topLabel = lumenTipLabel(kTopText, ui::Color::black(), _centerView);
    _topLabel->setFrame(_topLabel->frame().translated(0, 30));

    _codeImageView = new ui::ImageView(ui::Image::named(kCodeImage), _centerView);
    _codeImageView->setFrame(ui::Rect((cardWidth - kLumenTipImageWidth) / 2,
        _topLabel->frame().bottom() + 25, kLumenTipImageWidth, kLumenTipImageHeight));

    _bottomLabel = lumenTipLabel(kBottomText, ui::Color::hex(0xFF6C00), _centerView);
    _bottomLabel->setFrame(
        _bottomLabel->frame().translated(0, _codeImageView->frame().bottom() + 20));

    _dismissBtn = new ui::Button(ui::Button::Type::Custom, _centerView);
    _dismissBtn->setFrame(ui::Rect(cardWidth - 10 - 18, 10, 18, 17));
    _dismissBtn->setImage(ui::Image::named(kCloseImage));
    _dismissBtn->addTarget(
        this, [this](ui::Control *) { disOnClick(); }, ui::Control::kTouchUpInside);
}

void ZQLumenTipView::disOnClick()
{
    removeFromSuperview();
    // This runs inside the touch handler of a button that the notice owns, so deletion waits for
    // the event loop instead of destroying the button during its own callback.
    deleteLater();
}

void ZQLumenTipView::longPress(ui::GestureRecognizer *recognizer)
{
    // A long press reports further states while the finger moves and lifts; reacting to Began
    // alone opens one sheet per press. A null recognizer passes the test and opens the sheet too.
    if (recognizer && recognizer->state() != ui::GestureRecognizer::State::Began)
        return;
    QPointer<ZQLumenTipView> self(this);
    ui::ActionSheet::show(
        QString(), kCancelTitle, kSaveTitle, {}, this, [self](ui::ActionSheet *sheet, int index) {
            // The save button becomes 0 and other indexes move up by one. If the save button is at
            // 0, then 0 stays 0 and 1 becomes 2.
            if (self && sheet)
                self->actionSheetClickedButtonAtIndex(
                    index == sheet->destructiveButtonIndex() ? 0 : index + 1);
        });
}

void ZQLumenTipView::actionSheetClickedButtonAtIndex(int index)
{
    if (index != 0)
        return;
    // The bundle's picture, not the one on screen.
    loadImageFinished(ui::Image::named(kCodeImage).pixels());
}

bool ZQLumenTipView::isCanUsePhotos()
{
    const vendor::PermissionStatus status
        = vendor::Permissions::shared().status(vendor::PermissionKind::Photos);
    return status != vendor::PermissionStatus::Restricted
        && status != vendor::PermissionStatus::Denied;
}

void ZQLumenTipView::loadImageFinished(const QImage &image)
{
    // Refused access ends here with an explanation, before the library is touched.
    if (!isCanUsePhotos()) {
        showAlerView();
        return;
    }
    QPointer<ZQLumenTipView> self(this);
    vendor::PhotoLibrary::shared().saveImage(
        image, this, [self](const QUrl &, const sys::Error &error) {
            if (self)
                self->imageDidFinishSaving(error);
        });
}

void ZQLumenTipView::imageDidFinishSaving(const sys::Error &error)
{
    // The notice stays open after either result, so a failed save can be tried again with another
    // press.
    if (error)
        ProgressHUDSimple::showWindowErrorThenHide(kSaveFailedText);
    else
        ProgressHUDSimple::showWindowSuccessThenHide(kSavedText);
}

void ZQLumenTipView::showAlerView()
{
    auto alert
        = std::make_shared<SystemAlertView>(QString(), kAccessMessage, kOkTitle, QStringList());
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*alert, [](qint64) {});
}
