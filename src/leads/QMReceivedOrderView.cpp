/*
 * Shows a received order as a card with a header band, four detail rows, a description, a prompt
 * and a phone button. The constructor builds the subviews once, filldataWithOrderInfoModel puts an
 * order into them and keeps three of its values as text, and layoutSubviews places them from the
 * measured texts. The button is placed from the bottom of the card and the rest from the top, so
 * the view needs a height that fits the order; viewHieghtWith works that out from the order alone.
 * resetAllViewValue empties the card between orders, and a tap on the button hands the kept texts
 * to the delegate.
 */
#include "leads/QMReceivedOrderView.h"

#include "common/UIColorUtil.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

#include <QUrl>

#include <algorithm>

namespace {

constexpr double kReceivedCardInset = 20;
constexpr double kReceivedCardBandHeight = 65;
constexpr double kReceivedCardPhoneHeight = 44;

ui::Label *receivedCardLabel(ui::View *parent, double fontSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

// An empty text takes no height here, whereas targetStringHeightWithString counts it as one line,
// so the estimated card height is never short because of an empty field.
double receivedCardTextHeight(const ui::Label *label, double width)
{
    if (label->text().isEmpty())
        return 0;
    return ui::boundingSize(label->text(), label->font(), ui::Size(width, ui::kGreatestFinite))
        .height();
}

}  // namespace

QMReceivedOrderView::QMReceivedOrderView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    addCustomOrderViewWithType();
}

// Allocates every subview, so it belongs in the constructor only; another call would add a second
// set and leave the first one in place with no member pointing to it.
void QMReceivedOrderView::addCustomOrderViewWithType()
{
    setBackgroundColor(UIColorQMConstant::zq_gray_100());
    setUserInteractionEnabled(true);

    _box = new ui::View(ui::Rect(), this);
    _box->setBackgroundColor(ui::Color::whiteColor());
    _box->setCornerRadius(5);
    _box->setClipsToBounds(true);

    _band = new ui::View(ui::Rect(), _box);
    _band->setCornerRadius(5);
    _band->setClipsToBounds(true);

    _headerIcon = new ui::ImageView(ui::Image(), _band);
    _headerIcon->setContentMode(ui::View::ContentMode::AspectFill);
    _headerIcon->setCornerRadius(22);
    _headerIcon->setClipsToBounds(true);
    _headerIcon->setBorderWidth(1);
    _headerIcon->setBorderColor(ui::Color::whiteColor());

    _userName = receivedCardLabel(_band, 15, UIColorQMConstant::zq_gray_600());
    _userName->setTextAlignment(ui::TextAlignment::Left);
    _priceLabel = receivedCardLabel(_band, 20, UIColorQMConstant::zq_orange_600());
    _priceLabel->setTextAlignment(ui::TextAlignment::Right);
    _priceLabel->setBackgroundColor(ui::Color::clear());
    // A long price shrinks instead of being cut off, down to 0.4 of its 20 points, which is 8
    // points.
    _priceLabel->setAdjustsFontSizeToFitWidth(true);
    _priceLabel->setMinimumScaleFactor(0.4);
    _phoneNumberLabel = receivedCardLabel(_band, 12, UIColorQMConstant::zq_gray_400());

    // Created after the band, so that the mark lies above the band and the picture, whose area it
    // partly shares in the top left corner.
    _completedOrderFlag = new ui::ImageView(ui::Image(), _box);

    _consultLabel = receivedCardLabel(_box, 12, UIColorQMConstant::zq_gray_400());

    const QString titles[4] = {QStringLiteral("科目:"), QStringLiteral("地点:"),
        QStringLiteral("方式:"), QStringLiteral("时间:")};
    // Holding the addresses of the members lets one loop create each value label and store it in
    // its own member. The order must match the titles above and the values array in
    // layoutSubviews, because title and value are paired by index.
    ui::Label **values[4] = {&_subjectLabel, &_placeLabel, &_teachStyleLabel, &_timeLabel};
    for (int i = 0; i < 4; ++i) {
        _titles[i] = receivedCardLabel(_box, 13, UIColorQMConstant::zq_gray_500());
        _titles[i]->setText(titles[i]);
        *values[i] = receivedCardLabel(_box, 13, UIColorQMConstant::zq_gray_500());
        (*values[i])->setNumberOfLines(0);
    }

    _descriptionLabel = receivedCardLabel(_box, 13, UIColorQMConstant::zq_gray_400());
    _descriptionLabel->setNumberOfLines(0);

    // The line is created before the prompt, and the prompt has a white background, so the text
    // interrupts the line and leaves a stroke on either side. Swapping the two would draw the line
    // through the text.
    _promptLine = new ui::View(ui::Rect(), _box);
    _promptLine->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _orderPromptLabel = receivedCardLabel(_box, 12, UIColorQMConstant::zq_gray_400());
    _orderPromptLabel->setTextAlignment(ui::TextAlignment::Center);
    _orderPromptLabel->setBackgroundColor(ui::Color::whiteColor());

    _phoneButton = new ui::Button(ui::Button::Type::Custom, _box);
    _phoneButton->setTitle(kPhoneButtonTitle);
    _phoneButton->setTitleColor(ui::Color::whiteColor());
    _phoneButton->setBackgroundColor(UIColorQMConstant::zq_orange());
    _phoneButton->setCornerRadius(5);
    _phoneButton->setClipsToBounds(true);
    _phoneButton->addTarget(
        this, [this](ui::Control *) { phoneButton(); }, ui::Control::kTouchUpInside);
    setNeedsLayout();
}

// Places the header, the rows, the description and the prompt downwards, each from the frame
// before it, and the phone button upwards from the card's bottom edge.
void QMReceivedOrderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double boxWidth = std::max(0.0, bounds().width() - 2 * kReceivedCardInset);
    // The inset is taken off the height only once: there is a margin above the card, but its lower
    // edge coincides with the view's.
    const double boxHeight = std::max(0.0, bounds().height() - kReceivedCardInset);
    _box->setFrame(ui::Rect(kReceivedCardInset, kReceivedCardInset, boxWidth, boxHeight));

    _band->setFrame(ui::Rect(0, 0, boxWidth, kReceivedCardBandHeight));
    _headerIcon->setFrame(ui::Rect(15, 20, 45, 45));
    // The picture spans 15 to 60, so the name and the phone number both start at 70. In a card 280
    // wide that leaves the name at most 195 before the right margin of 15.
    const double nameLeft = _headerIcon->frame().right() + 10;
    const ui::Size nameSize = ui::singleLineSize(_userName->text(), _userName->font());
    // The name keeps its width; the price takes what is left and shrinks its font to fit.
    const double nameWidth = std::min(nameSize.width(), std::max(0.0, boxWidth - 15 - nameLeft));
    _userName->setFrame(ui::Rect(nameLeft, 25, nameWidth, nameSize.height()));
    // The height of a 20-point line is used because that is the price label's full font size. The
    // price is centred on the name's middle, so the two share a line despite their different
    // fonts.
    const double rightLineHeight = ui::Font::system(20).lineHeight();
    _priceLabel->setFrame(
        ui::Rect(_userName->frame().right(), _userName->frame().center().y() - rightLineHeight / 2,
            std::max(0.0, boxWidth - 15 - _userName->frame().right()), rightLineHeight));
    const ui::Size phoneSize
        = ui::singleLineSize(_phoneNumberLabel->text(), _phoneNumberLabel->font());
    _phoneNumberLabel->setFrame(ui::Rect(nameLeft, _userName->frame().bottom() + 5,
        std::min(phoneSize.width(), std::max(0.0, boxWidth - 15 - nameLeft)), phoneSize.height()));

    _completedOrderFlag->setFrame(ui::Rect(0, 0, 55, 55));

    // The line's height comes from the font, not from the text, so the space stays reserved when
    // the label is empty and hidden, and the rows begin at the same place with or without a page.
    const double consultHeight = _consultLabel->font().lineHeight();
    _consultLabel->setFrame(
        ui::Rect(15, kReceivedCardBandHeight + 15, std::max(0.0, boxWidth - 30), consultHeight));

    // Each row starts 15 below the taller of the previous title and value, so that a value of
    // several lines pushes the next row down instead of running into it.
    ui::Label *values[4] = {_subjectLabel, _placeLabel, _teachStyleLabel, _timeLabel};
    double top = _consultLabel->frame().bottom() + 15;
    for (int i = 0; i < 4; ++i) {
        ui::Label *title = _titles[i];
        const ui::Size titleSize = ui::singleLineSize(title->text(), title->font());
        title->setFrame(ui::Rect(15, top, titleSize.width(), titleSize.height()));
        const double valueLeft = title->frame().right() + 10;
        const double valueWidth = std::max(0.0, boxWidth - 15 - valueLeft);
        values[i]->setFrame(
            ui::Rect(valueLeft, top, valueWidth, receivedCardTextHeight(values[i], valueWidth)));
        top = std::max(title->frame().bottom(), values[i]->frame().bottom()) + 15;
    }
    // The loop adds 15 after every row, the last one included; taking it off again gives the true
    // bottom of the rows, from which the description keeps its distance of 20.
    const double rowsBottom = top - 15;
    const double descriptionWidth = std::max(0.0, boxWidth - 30);
    _descriptionLabel->setFrame(ui::Rect(15, rowsBottom + 20, descriptionWidth,
        receivedCardTextHeight(_descriptionLabel, descriptionWidth)));

    const ui::Size promptSize
        = ui::singleLineSize(_orderPromptLabel->text(), _orderPromptLabel->font());
    // An empty prompt still gets the height of one line. Its width is then 0, so the separator
    // behind it shows unbroken.
    const double promptHeight
        = std::max(promptSize.height(), _orderPromptLabel->font().lineHeight());
    const double promptWidth = std::min(promptSize.width(), descriptionWidth);
    _orderPromptLabel->setFrame(ui::Rect((boxWidth - promptWidth) / 2,
        _descriptionLabel->frame().bottom() + 20, promptWidth, promptHeight));
    _promptLine->setFrame(
        ui::Rect(15, _orderPromptLabel->frame().center().y(), descriptionWidth, 1));

    // A missed order's button shrinks to nothing where its bottom edge was.
    const double phoneBottom = boxHeight - 20;
    // The full button takes its width from the screen: on a screen 320 wide it is 250, which
    // equals the card's 280 less 15 on each side when the view is as wide as the screen.
    if (_phoneButtonCollapsed)
        _phoneButton->setFrame(ui::Rect(15, phoneBottom, 0, 0));
    else
        _phoneButton->setFrame(ui::Rect(15, phoneBottom - kReceivedCardPhoneHeight,
            std::max(0.0, ui::Screen::size().width() - 70), kReceivedCardPhoneHeight));
}

// Overwrites every text, the mark and the button state, so a card can go from one order to the
// next without a reset in between. A null order is shown as an empty one, and the kept order and
// student numbers then read "0".
void QMReceivedOrderView::filldataWithOrderInfoModel(const QMOrderInfoModelPtr &orderInfoModel)
{
    const QMOrderInfoModel empty;
    const QMOrderInfoModel &order = orderInfoModel ? *orderInfoModel : empty;

    const QString avatar = order.avatarLoadingUrl();
    UIImageViewcache::loadImageIntoView(_headerIcon, avatar.isEmpty() ? QUrl() : QUrl(avatar),
        ui::Image::named(QMOrderInfoModel::kDefaultHeadImageName), 0, nullptr);

    _userName->setText(order.userName);
    _phoneNumberLabel->setText(order.phoneNumber);
    _priceLabel->setText(order.price);

    // The label is hidden as well as emptied when there is no page, so the prefix is never shown
    // on its own.
    const bool hasPage = !order.imPage.isEmpty();
    _consultLabel->setText(hasPage ? kConsultPrefix + order.imPage : QString());
    _consultLabel->setHidden(!hasPage);

    _subjectLabel->setText(order.subject);
    _timeLabel->setText(order.lessonTime);
    _placeLabel->setText(order.lessonAddress);
    _teachStyleLabel->setText(order.lessonWay);
    _descriptionLabel->setText(order.orderDescription);

    // The colour is read as data: six hexadecimal digits or the clear colour, never markup.
    _orderPromptLabel->setText(order.remindDesc);
    // An order without a colour gets the same grey that the constructor and resetAllViewValue use,
    // which also removes the colour of the previous order.
    _orderPromptLabel->setTextColor(order.remindColor.isEmpty()
            ? UIColorQMConstant::zq_gray_400()
            : UIColorUtil::colorWithHexString(order.remindColor));

    // Any status other than completed or missed clears the image; otherwise a reused card would
    // keep the mark of the order shown before.
    if (order.orderStatus == kStatusCompleted)
        _completedOrderFlag->setImage(ui::Image::named(kCompletedMarkName));
    else if (order.orderStatus == kStatusMissed)
        _completedOrderFlag->setImage(ui::Image::named(kMissedMarkName));
    else
        _completedOrderFlag->setImage(ui::Image());
    // The flag only records the choice; the button changes size when the layout requested at the
    // end of this method runs.
    _phoneButtonCollapsed = order.orderStatus == kStatusMissed;

    // These copies are what phoneButton sends, so a tap reports the order as it was when filled
    // in, even if the model object changes later.
    _studentPhoneNumber = order.phoneNumber;
    _studentNumber = sys::format(QStringLiteral("%lld"), order.number);
    _orderID = sys::format(QStringLiteral("%lld"), order.disPatchID);
    setNeedsLayout();
}

// Measures a text at a width derived from the screen, so no view is needed. On a screen 320 wide
// the description is measured at 240 and a row value at 163. The description really gets 250 in a
// view of screen width, so its estimate leans towards too tall rather than too short.
double QMReceivedOrderView::targetStringHeightWithString(
    const QString &text, const ui::Font &font, bool isDescLabel)
{
    const double width = ui::Screen::size().width() - (isDescLabel ? 80 : 157);
    // An empty text is measured as "0", which gives the height of one line.
    const QString measured = text.isEmpty() ? QStringLiteral("0") : text;
    return ui::boundingSize(measured, font, ui::Size(std::max(1.0, width), ui::kGreatestFinite))
        .height();
}

// Takes the font from the label, or 13 points for a null label, the size that the rows and the
// description use.
double QMReceivedOrderView::targetStringHeightWithString(
    const QString &text, const ui::Label *label, bool isDescLabel)
{
    return targetStringHeightWithString(
        text, label ? label->font() : ui::Font::system(13), isDescLabel);
}

// Adds the heights of the time, address, way and description to a fixed base. The fixed amounts
// stand for the spacing in layoutSubviews, so a changed margin or font there has to be matched
// here.
double QMReceivedOrderView::viewHieghtWith(
    const QMOrderInfoModelPtr &orderInfoModel, const ui::IndexPath &indexPath)
{
    Q_UNUSED(indexPath);
    const QMOrderInfoModel empty;
    const QMOrderInfoModel &order = orderInfoModel ? *orderInfoModel : empty;
    // Rows and the description are 13-point texts.
    const ui::Font font = ui::Font::system(13);
    double height = 250;
    height += targetStringHeightWithString(order.lessonTime, font, false);
    height += targetStringHeightWithString(order.lessonAddress, font, false);
    height += targetStringHeightWithString(order.lessonWay, font, false);
    height += targetStringHeightWithString(order.orderDescription, font, true);
    // A missed order is 54 lower than the others, since its phone button of 44 collapses. With
    // four texts of one line height h, the result is 290 + 4h for a missed order and 344 + 4h for
    // any other.
    height += order.orderStatus == kStatusMissed ? 40 : 94;
    return height;
}

// Clears the texts, the images and the values kept for the delegate, so nothing of the old order
// shows before the next one arrives. The collapsed state of the button and the hidden state of the
// consult line are left for the next fill, which sets both.
void QMReceivedOrderView::resetAllViewValue()
{
    _headerIcon->setImage(ui::Image());
    _userName->setText(QString());
    _phoneNumberLabel->setText(QString());
    _priceLabel->setText(QString());
    _consultLabel->setText(QString());
    _subjectLabel->setText(QString());
    _timeLabel->setText(QString());
    _placeLabel->setText(QString());
    _teachStyleLabel->setText(QString());
    _descriptionLabel->setText(QString());
    _orderPromptLabel->setText(QString());
    _orderPromptLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _completedOrderFlag->setImage(ui::Image());
    // With these emptied, a tap before the next fill passes empty texts and not the previous
    // student's number.
    _studentPhoneNumber.clear();
    _studentNumber.clear();
    _orderID.clear();
    setNeedsLayout();
}

// Places no call itself. The three texts go out in the order student number, phone number, order
// id; as all of them are strings, the compiler would not notice a swap.
void QMReceivedOrderView::phoneButton()
{
    if (QMReceivedOrderViewDelegate *delegate = _delegate.get())
        delegate->receiveOrderView(this, _studentNumber, _studentPhoneNumber, _orderID);
}
