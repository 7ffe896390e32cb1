/*
 * Filling a row stores the message, loads the avatar and name, and lays the row out at once,
 * placing avatar, name, bubble and send state in that order because each position is derived from
 * the ones before. Subviews are created on first access, so the getters can be called in any
 * order. Taps reach virtual handlers that raise router events carrying the stored message. Row
 * heights come from the same path: a hidden row per message type is filled like a visible one and
 * the bottom of its bubble is read back.
 */
#include "chat/ZQChatBaseCell.h"

#include "chat/UIResponderZQIMChatRouter.h"
#include "chat/core/IMMessageChatDisplay.h"
#include "kit/UIImageViewAliyun.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <QHash>

#include <memory>

namespace {

constexpr double kZQChatBaseCellAvatarSide = 40;
constexpr double kZQChatBaseCellAvatarTop = 10.5;
constexpr double kZQChatBaseCellStatusSide = 30;

// One measuring row per message type, for the life of the process.
// Never destroyed, like the cells in it: they are kept for the whole run, and a table freed
// by the static destructors would leave them to nobody.
QHash<qint64, ZQChatBaseCell *> &zqChatBaseCellMeasuringCells()
{
    // The table is keyed by message type, not by class, so two types shown by the same class still
    // get a measuring row each.
    static auto *cells = new QHash<qint64, ZQChatBaseCell *>;
    return *cells;
}

}  // namespace

ZQChatBaseCell::ZQChatBaseCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setupConfigure();
}

ZQChatBaseCell::~ZQChatBaseCell() = default;

void ZQChatBaseCell::setupConfigure()
{
    auto *headTap = new ui::TapGesture(this);
    // The gestures call the virtual handlers through lambdas, so an override in a derived row
    // takes effect although this runs during the base constructor.
    headTap->addTarget(this, [this](ui::GestureRecognizer *) { headViewPressed(); });
    headImageView()->addGestureRecognizer(headTap);
    _tapGesture = new ui::TapGesture(this);
    _tapGesture->addTarget(this, [this](ui::GestureRecognizer *) { bubbleViewPressed(); });
    bubbleContainerView()->addGestureRecognizer(_tapGesture);
    auto *longPress = new ui::LongPressGesture(this);
    longPress->addTarget(this, [this](ui::GestureRecognizer *g) {
        // A long press passes through several states; reacting to Began alone gives one call per
        // press, while the finger is still down.
        if (g->state() == ui::GestureRecognizer::State::Began)
            bubbleViewLongPressed();
    });
    bubbleContainerView()->addGestureRecognizer(longPress);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::None);
}

ui::ImageView *ZQChatBaseCell::headImageView()
{
    if (!_headImageView) {
        _headImageView = new ui::ImageView(ui::Image(), contentView());
        _headImageView->setFrame(ui::Rect(
            10, kZQChatBaseCellAvatarTop, kZQChatBaseCellAvatarSide, kZQChatBaseCellAvatarSide));
        _headImageView->setUserInteractionEnabled(true);
        _headImageView->setBackgroundColor(ui::Color::clear());
    }
    return _headImageView;
}

ui::Label *ZQChatBaseCell::nameLabel()
{
    if (!_nameLabel) {
        _nameLabel = new ui::Label(ui::Rect(), contentView());
        _nameLabel->setFont(ui::Font::system(12));
        _nameLabel->setTextColor(ui::Color::gray());
        _nameLabel->setTextAlignment(ui::TextAlignment::Left);
        _nameLabel->setBackgroundColor(ui::Color::clear());
    }
    return _nameLabel;
}

ui::View *ZQChatBaseCell::bubbleContainerView()
{
    if (!_bubbleContainerView)
        _bubbleContainerView = new ui::View(ui::Rect(), contentView());
    return _bubbleContainerView;
}

ui::ImageView *ZQChatBaseCell::backImageView()
{
    if (!_backImageView) {
        _backImageView = new ui::ImageView();
        // Index 0 puts the picture behind the bubble's other subviews, even when those were added
        // before this getter was first called.
        bubbleContainerView()->insertSubview(_backImageView, 0);
        _backImageView->setUserInteractionEnabled(true);
    }
    return _backImageView;
}

ui::View *ZQChatBaseCell::activityView()
{
    if (!_activityView) {
        // A fixed 30 by 30 box shared by the spinner and the retry button. It starts hidden, and
        // layoutStatus decides which of the two is seen.
        _activityView = new ui::View(
            ui::Rect(0, 0, kZQChatBaseCellStatusSide, kZQChatBaseCellStatusSide), contentView());
        _activityView->setHidden(true);
    }
    return _activityView;
}

ui::ActivityIndicatorView *ZQChatBaseCell::activtiy()
{
    if (!_activity) {
        _activity
            = new ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::Gray, activityView());
        _activity->setBackgroundColor(ui::Color::clear());
        _activity->setFrame(ui::Rect(ui::Point(0, 0), _activity->sizeThatFits(ui::Size())));
    }
    return _activity;
}

ui::Button *ZQChatBaseCell::retryButton()
{
    if (!_retryButton) {
        _retryButton = new ui::Button(ui::Button::Type::Custom, activityView());
        _retryButton->setFrame(
            ui::Rect(0, 0, kZQChatBaseCellStatusSide, kZQChatBaseCellStatusSide));
        _retryButton->setImage(ui::Image::named(QStringLiteral("ic_warn_nor")));
        _retryButton->addTarget(
            this, [this](ui::Control *) { retryButtonPressed(); }, ui::Control::kTouchUpInside);
    }
    return _retryButton;
}

ui::Image ZQChatBaseCell::stretchedBubble(const QString &name, bool own)
{
    return ui::Image::named(name).stretchable(own ? 5 : 15, 35);
}

ui::Image ZQChatBaseCell::bubbleImage() const
{
    const bool own = isOwnMessage();
    return stretchedBubble(
        own ? QStringLiteral("bg_messages_blue_n") : QStringLiteral("bg_messages_gray_n"), own);
}

bool ZQChatBaseCell::isOwnMessage() const
{
    // A row without a message counts as received, so it is laid out on the left and shows no send
    // state.
    return _message && IMMessageChatDisplay::isMySend(*_message);
}

bool ZQChatBaseCell::shouldShowNameWithMessage(const IMMessagePtr &message)
{
    // The name is for other people's messages in chats of type 1. A null message gives false,
    // which setCellInfo relies on before it dereferences the message.
    return message && message->chat_t == 1 && !IMMessageChatDisplay::isMySend(*message);
}

void ZQChatBaseCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    // The message is stored first because shouldShowName and the layout below read the member, not
    // the parameter.
    _message = message;
    _indexPath = indexPath;
    // A measuring row is never seen: it loads no avatar.
    if (!_measuring && message) {
        const QUrl url = IMMessageChatDisplay::headImageURL(*message);
        UIImageViewAliyun::zqck_setAliyunImageWithURL(headImageView(),
            url.isEmpty() ? QString() : url.toString(),
            ui::Image::named(QStringLiteral("img_head_default")),
            ui::Size(kZQChatBaseCellAvatarSide, kZQChatBaseCellAvatarSide), true);
    }
    if (shouldShowName()) {
        nameLabel()->setAttributedText(IMMessageChatDisplay::nickNameAttri(*message));
        nameLabel()->setHidden(false);
    } else {
        // A reused row may still hold the name of its previous message, so the text is cleared as
        // well as hidden.
        nameLabel()->setText(QString());
        nameLabel()->setHidden(true);
    }
    // The layout is forced now instead of waiting for the next pass, since cellHeightWithInfo
    // reads the bubble's frame as soon as this returns.
    setNeedsLayout();
    layoutIfNeeded();
}

void ZQChatBaseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Rows are reused on either side, so without this the views could be seen sliding from their
    // previous places.
    ui::performWithoutAnimation([this] {
        const bool own = isOwnMessage();
        ui::ImageView *head = headImageView();
        ui::Rect headFrame = head->frame();
        // In a row 375 wide, the user's own avatar starts at 375 - 40 - 10 = 325; a received one
        // starts at 10.
        headFrame.moveLeft(own ? width() - headFrame.width() - 10 : 10);
        head->setFrame(headFrame);
        nameLabel()->setFrame(ui::Rect(headFrame.right() + 5, headFrame.top(), 180, 20));
        ui::View *bubble = bubbleContainerView();
        // The base moves the bubble but never sizes it: its width and height must already be set
        // when this runs.
        ui::Rect bubbleFrame = bubble->frame();
        // With the avatar top at 10.5, a name 20 high ends at 30.5 and the bubble starts at 35.5;
        // without a name it starts level with the avatar at 10.5.
        bubbleFrame.moveTop(shouldShowName() ? nameLabel()->frame().bottom() + 5 : headFrame.top());
        // The 56 is the avatar's left 10 plus its side 40 plus a gap of 6. An own bubble 200 wide
        // beside an avatar at 325 starts at 325 - 200 - 6 = 119.
        bubbleFrame.moveLeft(own ? headFrame.left() - bubbleFrame.width() - 6 : 56);
        bubble->setFrame(bubbleFrame);
        // The status box is placed from the bubble's frame, so this must come after the bubble has
        // been moved.
        layoutStatus();
        backImageView()->setFrame(bubble->bounds());
    });
}

void ZQChatBaseCell::layoutStatus()
{
    ui::View *box = activityView();
    ui::ActivityIndicatorView *spinner = activtiy();
    ui::Button *retry = retryButton();
    const qint64 status = _message ? IMMessageChatDisplay::deliveryStatus(*_message) : 0;
    if (!isOwnMessage() || (status != 1 && status != 3)) {
        // Received rows, sent rows and own rows of an unknown state show no status; a reused
        // row must not keep the views of its previous message.
        spinner->stopAnimating();
        box->setHidden(true);
        spinner->setHidden(true);
        retry->setHidden(true);
        return;
    }
    box->setHidden(false);
    // Status 1 shows the spinner and 3 the retry button. Both branches set both views, because a
    // row can go from one state to the other without passing through the hidden case above.
    if (status == 1) {
        retry->setHidden(true);
        spinner->setHidden(false);
        spinner->startAnimating();
    } else {
        spinner->stopAnimating();
        spinner->setHidden(true);
        retry->setHidden(false);
    }
    const ui::Rect bubble = bubbleContainerView()->frame();
    // The box sits 5 to the left of the bubble, centred on its height: for a bubble starting at
    // 119 its left is 119 - 30 - 5 = 84.
    box->setFrame(ui::Rect(bubble.left() - box->width() - 5,
        bubble.center().y() - box->height() / 2, box->width(), box->height()));
}

void ZQChatBaseCell::routerEvent(const QString &name, const QVariant &object)
{
    UIResponderZQIMChatRouter::zqim_routerEventWithName(
        this, name, {{UIResponderZQIMChatRouter::kZQRouterEventUserInfoObject, object}});
}

void ZQChatBaseCell::routerEventWithMessage(const QString &name)
{
    routerEvent(name, QVariant::fromValue(_message));
}

void ZQChatBaseCell::headViewPressed()
{
    routerEventWithMessage(kZQRouterEventChatCellHeadTapEventName);
}

void ZQChatBaseCell::bubbleViewPressed()
{
    routerEventWithMessage(kZQRouterEventChatCellBubbleTapEventName);
}

void ZQChatBaseCell::retryButtonPressed()
{
    routerEventWithMessage(kZQResendButtonTapEventName);
}

double ZQChatBaseCell::heightForBubbleBottom(double bubbleBottom, bool showsName)
{
    // The bubble's extent below the avatar top counts as at least the avatar's 40, so a short
    // bubble cannot cut the avatar off. A bottom of 50.5 gives 40 + 21 = 61; a named row with
    // bottom 75.5 gives 65 + 21 + 5 = 91.
    return std::max(bubbleBottom - kZQChatBaseCellAvatarTop, kZQChatBaseCellAvatarSide) + 21
        + (showsName ? 5 : 0);
}

double ZQChatBaseCell::cellHeightWithInfo(
    const ZQChatCellClass &cls, const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    if (!message)
        return 0;
    auto &cells = zqChatBaseCellMeasuringCells();
    ZQChatBaseCell *cell = cells.value(message->msg_t);
    if (!cell) {
        cell = dynamic_cast<ZQChatBaseCell *>(cls.init());
        if (!cell)
            return 0;
        // This must be set before the first fill below, or the measuring row would load an avatar.
        cell->_measuring = true;
        cells.insert(message->msg_t, cell);
    }
    // Own bubbles are placed from the right edge and content may depend on the width, so the row
    // follows the screen whenever its width changes. The 100 is a mere starting height; the result
    // is read from the bubble.
    if (cell->width() != ui::Screen::size().width())
        cell->setFrame(ui::Rect(0, 0, ui::Screen::size().width(), 100));
    cell->setCellInfo(message, indexPath);
    return heightForBubbleBottom(
        cell->bubbleContainerView()->frame().bottom(), shouldShowNameWithMessage(message));
}
