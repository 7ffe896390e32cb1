/*
 * Shows one pending order on a scrolling card and runs its countdown. The constructor creates the
 * subviews without positions, fillDataWithOrderInfoModel puts in the texts and starts a one-second
 * timer, and layoutSubviews stacks everything from the measured texts. The timer and the remaining
 * seconds are the shared state: each tick shows and then lowers the count, and a tick that finds
 * nothing left stops the timer and tells the delegate. The two circles only pass the current order
 * to the delegate; they do not touch the countdown.
 */
#include "leads/QMOrderView.h"

#include "common/ZQCFTimer.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <QUrl>

#include <algorithm>

namespace {

constexpr double kQMOrderViewInset = 20;
constexpr double kQMOrderViewBandHeight = 120;
constexpr double kQMOrderViewReceiveSide = 70;
constexpr double kQMOrderViewAbandonSide = 55;

// The height a label of `width` needs for its text (none for an empty text).
double qmOrderViewTextHeight(const ui::Label *label, double width)
{
    // With no height for an empty value, the caption alone decides how tall its row is.
    if (label->text().isEmpty())
        return 0;
    return ui::boundingSize(label->text(), label->font(), ui::Size(width, ui::kGreatestFinite))
        .height();
}

// Makes a round button: the corner radius is half the side, so the frame must stay side by side in
// size or the circle is lost. Without a font the button keeps its default one. The origin of 0, 0
// is provisional; layoutSubviews places the button.
ui::Button *qmOrderViewCircle(ui::View *parent, const QString &title, const ui::Color &color,
    double side, std::optional<ui::Font> font)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    if (font)
        button->titleLabel()->setFont(*font);
    button->setBackgroundColor(color);
    button->setCornerRadius(side / 2);
    button->setClipsToBounds(true);
    button->setFrame(ui::Rect(0, 0, side, side));
    return button;
}

}  // namespace

QMOrderView::QMOrderView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    setBackgroundColor(UIColorQMConstant::zq_gray_100());

    _backgroundScroll = new ui::ScrollView(bounds(), this);
    _backgroundScroll->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    _backgroundScroll->setScrollsToTop(true);
    _backgroundScroll->setBounces(true);
    _backgroundScroll->setAlwaysBounceVertical(true);
    _backgroundScroll->setDirectionalLockEnabled(true);
    _backgroundScroll->setShowsVerticalScrollIndicator(false);

    // The card has to exist before addCaption and addValue are called, since both use it as the
    // parent of their labels.
    _contentBackground = new ui::View(ui::Rect(), _backgroundScroll);
    _contentBackground->setBackgroundColor(ui::Color::whiteColor());
    _contentBackground->setCornerRadius(5);
    _contentBackground->setClipsToBounds(true);

    // The white card clips to its rounded corners, which curves the band's top corners too.
    _headerBackGround = new ui::ImageView(ui::Image(), _contentBackground);
    _headerBackGround->setBackgroundColor(UIColorQMConstant::zq_orange());

    _headerIcon = new ui::ImageView(ui::Image(), _contentBackground);
    _headerIcon->setBackgroundColor(UIColorQMConstant::zq_red());
    _headerIcon->setCornerRadius(22);
    _headerIcon->setClipsToBounds(true);
    _headerIcon->setBorderWidth(2);
    _headerIcon->setBorderColor(ui::Color::whiteColor());
    _headerIcon->setContentMode(ui::View::ContentMode::AspectFill);

    _userName = new ui::Label(ui::Rect(), _contentBackground);
    _userName->setFont(ui::Font::system(15));
    _userName->setTextColor(ui::Color::whiteColor());
    _userName->setTextAlignment(ui::TextAlignment::Center);

    _priceLabel = new ui::Label(ui::Rect(), _contentBackground);
    _priceLabel->setBackgroundColor(ui::Color::whiteColor());
    _priceLabel->setTextColor(UIColorQMConstant::zq_orange_600());
    _priceLabel->setFont(ui::Font::system(18));
    _priceLabel->setTextAlignment(ui::TextAlignment::Center);
    _priceLabel->setCornerRadius(30);
    _priceLabel->setClipsToBounds(true);

    // The caption indexes must follow the order of the values array in layoutSubviews, which pairs
    // caption i with value i on one row.
    _captions[0] = addCaption(QStringLiteral("科目:"));
    _subjectLabel = addValue();
    _captions[1] = addCaption(QStringLiteral("地点:"));
    _placeLabel = addValue();
    _captions[2] = addCaption(QStringLiteral("方式:"));
    _teachStyleLabel = addValue();
    _captions[3] = addCaption(QStringLiteral("时间:"));
    _timeLabel = addValue();

    _separator = new ui::View(ui::Rect(), _contentBackground);
    _separator->setBackgroundColor(UIColorQMConstant::zq_gray_100());

    _descriptionLabel = new ui::Label(ui::Rect(), _contentBackground);
    _descriptionLabel->setFont(ui::Font::system(13));
    _descriptionLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    _descriptionLabel->setNumberOfLines(0);

    // The countdown is a child of the scroll view, not of the card, because it stands below the
    // card's edge and the card clips its content.
    _countdownLabel = new ui::Label(ui::Rect(), _backgroundScroll);
    _countdownLabel->setTextAlignment(ui::TextAlignment::Center);
    _countdownLabel->setTextColor(UIColorQMConstant::zq_orange());

    // The circles sit on the card's lower edge, so they live in the scroll view, above the card.
    _receiveButton = qmOrderViewCircle(_backgroundScroll, kReceiveTitle,
        UIColorQMConstant::zq_orange(), kQMOrderViewReceiveSide, std::nullopt);
    _receiveButton->addTarget(
        this, [this](ui::Control *) { receiveOeder(); }, ui::Control::kTouchUpInside);
    _bottomAbandonButton = qmOrderViewCircle(_backgroundScroll, kAbandonTitle,
        UIColorQMConstant::zq_gray_400(), kQMOrderViewAbandonSide, ui::Font::system(15));
    _bottomAbandonButton->addTarget(
        this, [this](ui::Control *) { abandonOrder(); }, ui::Control::kTouchUpInside);
    setNeedsLayout();
}

// The timer was scheduled with this view as its target, so it is invalidated before the view goes
// away.
QMOrderView::~QMOrderView()
{
    stopTimer();
}

ui::Label *QMOrderView::addCaption(const QString &text)
{
    auto *caption = new ui::Label(ui::Rect(), _contentBackground);
    caption->setFont(ui::Font::system(14));
    caption->setTextColor(UIColorQMConstant::zq_gray_400());
    caption->setText(text);
    return caption;
}

ui::Label *QMOrderView::addValue()
{
    auto *value = new ui::Label(ui::Rect(), _contentBackground);
    value->setFont(ui::Font::system(14));
    value->setTextColor(UIColorQMConstant::zq_gray_600());
    value->setNumberOfLines(0);
    return value;
}

// Works strictly from top to bottom: each frame is derived from the bottom of the one before, and
// the card's height is known only after the description has been measured. Any change of a text in
// the rows or the description therefore needs setNeedsLayout.
void QMOrderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    _backgroundScroll->setFrame(bounds());

    // The width is clamped so that a view narrower than both insets gives a card of width 0
    // instead of a negative one. A view 320 wide gives a card of 280.
    const double cardWidth = std::max(0.0, width - 2 * kQMOrderViewInset);
    _headerBackGround->setFrame(ui::Rect(0, 0, cardWidth, kQMOrderViewBandHeight));
    _headerIcon->setFrame(ui::Rect((cardWidth - 45) / 2, 20, 45, 45));
    _userName->setFrame(ui::Rect(0, _headerIcon->frame().bottom() + 10, cardWidth, 15));
    // The price straddles the lower edge of the band: with a band of 120 it covers 103 to 137. The
    // first row starts at 140, just clear of it.
    _priceLabel->setFrame(ui::Rect((cardWidth - 140) / 2, kQMOrderViewBandHeight - 17, 140, 34));

    // Each row starts below the taller of the previous caption and value, so that a value of
    // several lines never runs into the next row.
    ui::Label *values[4] = {_subjectLabel, _placeLabel, _teachStyleLabel, _timeLabel};
    double top = kQMOrderViewBandHeight + 20;
    double rowBottom = top;
    for (int i = 0; i < 4; ++i) {
        ui::Label *caption = _captions[i];
        const ui::Size captionSize = ui::singleLineSize(caption->text(), caption->font());
        caption->setFrame(ui::Rect(20, top, captionSize.width(), captionSize.height()));
        const double valueLeft = caption->frame().right();
        // The value gets what the caption leaves, less a right margin of 15, and its height is
        // measured at exactly this width. Measuring at another width could give a different number
        // of lines from what the frame can show.
        const double valueWidth = std::max(0.0, cardWidth - 15 - valueLeft);
        values[i]->setFrame(
            ui::Rect(valueLeft, top, valueWidth, qmOrderViewTextHeight(values[i], valueWidth)));
        rowBottom = std::max(caption->frame().bottom(), values[i]->frame().bottom());
        top = rowBottom + 15;
    }
    _separator->setFrame(ui::Rect(15, _timeLabel->frame().bottom() + 20, cardWidth - 30, 1));
    const double descriptionWidth = std::max(0.0, cardWidth - 30);
    _descriptionLabel->setFrame(ui::Rect(15, _separator->frame().bottom() + 20, descriptionWidth,
        qmOrderViewTextHeight(_descriptionLabel, descriptionWidth)));
    // The extra 60 makes room for the accept circle, which is centred on the card's lower edge and
    // reaches 35 up into the card, leaving 25 free under the description.
    const double cardHeight = _descriptionLabel->frame().bottom() + 60;
    _contentBackground->setFrame(
        ui::Rect(kQMOrderViewInset, kQMOrderViewInset, cardWidth, cardHeight));

    // The card's frame is in the scroll view's coordinates, which the circles and the countdown
    // share, so these values can be used for them directly. In a view 320 wide the centre is 160:
    // the accept circle spans x 125 to 195 and the abandon circle 225 to 280.
    const double edge = _contentBackground->frame().bottom();
    const double centerX = _contentBackground->frame().x() + cardWidth / 2;
    _receiveButton->setFrame(ui::Rect(centerX - kQMOrderViewReceiveSide / 2,
        edge - kQMOrderViewReceiveSide / 2, kQMOrderViewReceiveSide, kQMOrderViewReceiveSide));
    _bottomAbandonButton->setFrame(ui::Rect(_receiveButton->frame().right() + 30,
        edge - kQMOrderViewAbandonSide / 2, kQMOrderViewAbandonSide, kQMOrderViewAbandonSide));
    // The accept circle hangs 35 below the edge, so a gap of 60 keeps the countdown 25 clear of
    // it. The label has the full width and a fixed height, so a tick can change its text without a
    // new layout.
    _countdownLabel->setFrame(ui::Rect(0, edge + 60, width, 40));
    _backgroundScroll->setContentSize(ui::Size(width, _countdownLabel->frame().bottom() + 100));
}

void QMOrderView::fillDataWithOrderInfoModel(const QMOrderInfoModelPtr &orderInfoModel)
{
    // The old timer must go before a new one is stored; otherwise both could tick and the count
    // would fall twice a second.
    stopTimer();
    _orderInfoModel = orderInfoModel;
    // A null order is shown as an empty one: every text is cleared and the remaining time is 0.
    const QMOrderInfoModel empty;
    const QMOrderInfoModel &order = orderInfoModel ? *orderInfoModel : empty;

    const QString avatar = order.avatarLoadingUrl();
    UIImageViewcache::loadImageIntoView(_headerIcon, avatar.isEmpty() ? QUrl() : QUrl(avatar),
        ui::Image::named(QMOrderInfoModel::kDefaultHeadImageName), 0, nullptr);

    _userName->setText(order.userName);
    _priceLabel->setText(order.price);
    _timeLabel->setText(order.lessonTime);
    _placeLabel->setText(order.lessonAddress);
    _teachStyleLabel->setText(order.lessonWay);
    _descriptionLabel->setText(order.orderDescription);
    _subjectLabel->setText(order.subject);
    setNeedsLayout();

    _remainTime = order.remainTime;
    // The text and colour of the previous order are reset here, because an order with no time left
    // sets no text in its first tick, and the red of the last minutes is not undone elsewhere.
    _countdownLabel->setText(QString());
    _countdownLabel->setTextColor(UIColorQMConstant::zq_orange());
    // Common mode: the countdown goes on while the user drags the card.
    _timer = ZQCFTimer::scheduledTimerWithTimeInterval(
        1.0, this, &QMOrderView::startShowCurrentTime, sys::Timer::Mode::Common);
    // The timer has to be running before this first tick, since the expiry branch does nothing
    // unless the view is counting. If no time is left, the delegate hears of the expiry before
    // this method returns.
    startShowCurrentTime();
}

void QMOrderView::startShowCurrentTime()
{
    // The count is shown first and lowered afterwards, so an order with 1 second left shows 0分1秒
    // now and expires at the next tick, one second later. After a tick, remainTime() is thus one
    // less than the number on screen.
    if (_remainTime >= 1) {
        const qint64 minutes = _remainTime / 60;
        const qint64 seconds = _remainTime % 60;
        // At 300 the text is still the plain 5分0秒 in orange; the red warning begins at 299, with
        // 4分59秒.
        if (_remainTime >= kWarningSeconds) {
            _countdownLabel->setText(sys::format(kCountdownFormat, minutes, seconds));
        } else {
            _countdownLabel->setText(sys::format(kLastMinutesFormat, minutes, seconds));
            _countdownLabel->setTextColor(UIColorQMConstant::zq_red());
        }
        --_remainTime;
        return;
    }
    // Without a running timer a call with no time left reports nothing, so calling this directly
    // after the expiry does not tell the delegate again.
    if (!isCounting())
        return;
    // The timer is stopped before the delegate is told, so that if the delegate fills in another
    // order from the callback, the new timer is not the one stopped here.
    stopTimer();
    if (QMOrderViewDelegate *delegate = _delegate.get())
        delegate->autoAbandonOrderWithOederView(this, _orderInfoModel);
}

// Does nothing when there is no timer, so it can be called repeatedly. It leaves the remaining
// seconds alone, which is what lets pauseCountdown and resumeCountdown continue from the same
// value.
void QMOrderView::stopTimer()
{
    if (_timer) {
        _timer->invalidate();
        _timer.reset();
    }
}

bool QMOrderView::isCounting() const
{
    return _timer && _timer->isValid();
}

void QMOrderView::pauseCountdown()
{
    stopTimer();
}

// Returns early while counting, so that a second timer is never started beside the first, and when
// no order has been filled in. There is no immediate tick: the old text stands for one more
// second, and if the count is already 0 that next tick is the expiry.
void QMOrderView::resumeCountdown()
{
    if (isCounting() || !_orderInfoModel)
        return;
    _timer = ZQCFTimer::scheduledTimerWithTimeInterval(
        1.0, this, &QMOrderView::startShowCurrentTime, sys::Timer::Mode::Common);
}

// The countdown goes on after a tap, so a delegate that waits for an answer has to call
// pauseCountdown, or the expiry may be reported in the meantime. The same holds for abandonOrder.
void QMOrderView::receiveOeder()
{
    if (QMOrderViewDelegate *delegate = _delegate.get())
        delegate->receivedOrderWithOrderView(this, _orderInfoModel);
}

void QMOrderView::abandonOrder()
{
    if (QMOrderViewDelegate *delegate = _delegate.get())
        delegate->abandonOederWithOrderView(this, _orderInfoModel);
}
