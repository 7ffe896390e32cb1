/*
 * Shows one voice message as a fixed-width bubble with a speaker picture, its length and an
 * unplayed dot. setCellInfo() refills every part from the message, so a reused row sheds what the
 * former one showed, and then forces a layout. layoutSubviews() lets the base class place the
 * bubble and arranges the other views around it. A tap is only routed onward as an event; the
 * picture animates when setCellInfo() finds the message playing or when startAudioAnimation() is
 * called.
 */
#include "chat/ZQAudioChatCell.h"

#include "chat/core/IMMessageChatDisplay.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

QList<ui::Image> zqAudioChatCellFrames(const QStringList &names)
{
    QList<ui::Image> frames;
    for (const QString &name : names)
        frames << ui::Image::named(name);
    return frames;
}

}  // namespace

ZQAudioChatCell::ZQAudioChatCell() : ZQChatBaseCell(QStringLiteral("ZQAudioChatCell"))
{
    // layoutSubviews() sets the width again but not the height, so this is where the cell's 38
    // comes from.
    bubbleContainerView()->setFrame(ui::Rect(0, 0, kBubbleWidth, kBubbleHeight));
}

const ZQChatCellClass &ZQAudioChatCell::cellClass()
{
    // Built on the first call and kept, so the returned reference stays valid. It stores just the
    // address of cellHeightWithInfo(), which calls cellClass() itself, so building it does not
    // recurse.
    static const ZQChatCellClass cls{QStringLiteral("ZQAudioChatCell"),
        [] { return static_cast<ui::TableViewCell *>(new ZQAudioChatCell); },
        &ZQAudioChatCell::cellHeightWithInfo};
    return cls;
}

double ZQAudioChatCell::cellHeightWithInfo(
    const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    return ZQChatBaseCell::cellHeightWithInfo(cellClass(), message, indexPath);
}

QList<ui::Image> ZQAudioChatCell::senderAnimationImages()
{
    return zqAudioChatCellFrames(
        {QStringLiteral("ic_volume_li_gary1"), QStringLiteral("ic_volume_li_gary2"),
            QStringLiteral("ic_volume_li_gary3"), QStringLiteral("ic_volume_li_gary3")});
}

QList<ui::Image> ZQAudioChatCell::recevierAnimationImages()
{
    return zqAudioChatCellFrames(
        {QStringLiteral("ic_volume_ri_gre1"), QStringLiteral("ic_volume_ri_gre2"),
            QStringLiteral("ic_volume_ri_gre3"), QStringLiteral("ic_volume_ri_gre3")});
}

ui::ImageView *ZQAudioChatCell::animationImageView()
{
    if (!_animationImageView) {
        // The picture is a child of the bubble, so its frame is relative to the bubble; the length
        // label and the dot lie outside it and use contentView() coordinates.
        _animationImageView = new ui::ImageView(ui::Image(), bubbleContainerView());
        _animationImageView->setFrame(ui::Rect(0, 0, 13, 18));
        _animationImageView->setAnimationDuration(1);
    }
    return _animationImageView;
}

ui::Label *ZQAudioChatCell::timeLabel()
{
    if (!_timeLabel) {
        _timeLabel = new ui::Label(ui::Rect(0, 0, 40, 15), contentView());
        _timeLabel->setFont(ui::Font::bold(14));
        _timeLabel->setTextColor(ui::Color::gray());
        _timeLabel->setBackgroundColor(ui::Color::clear());
    }
    return _timeLabel;
}

ui::View *ZQAudioChatCell::isReadView()
{
    if (!_isReadView) {
        _isReadView = new ui::View(ui::Rect(0, 0, 7, 7), contentView());
        _isReadView->setBackgroundColor(ui::Color::red());
        // Half of the side of 7, which turns the square into a circle.
        _isReadView->setCornerRadius(3.5);
        _isReadView->setClipsToBounds(true);
    }
    return _isReadView;
}

void ZQAudioChatCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    // The base class must take the message first: isOwnMessage() and bubbleImage() are asked below
    // without being given it.
    ZQChatBaseCell::setCellInfo(message, indexPath);
    backImageView()->setImage(bubbleImage());
    const bool own = isOwnMessage();
    // A length of 12 reads 12''; a null message reads 0''.
    timeLabel()->setText(
        QStringLiteral("%1''").arg(message ? IMMessageChatDisplay::time(*message) : 0));
    // The dot is left for one case: a message from the other side that has not been played.
    isReadView()->setHidden(own || !message || IMMessageChatDisplay::isPlayed(*message));
    ui::ImageView *picture = animationImageView();
    picture->setImage(ui::Image::named(
        own ? QStringLiteral("ic_volume_li_gary4") : QStringLiteral("ic_volume_ri_gre3")));
    picture->setAnimationImages(own ? senderAnimationImages() : recevierAnimationImages());
    // Both outcomes are handled, because a reused cell may still be animating for the row it
    // showed before.
    if (message && IMMessageChatDisplay::isPlaying(*message))
        startAudioAnimation();
    else
        stopAudioAnimation();
    setNeedsLayout();
    layoutIfNeeded();
}

void ZQAudioChatCell::startAudioAnimation()
{
    animationImageView()->startAnimating();
}

void ZQAudioChatCell::stopAudioAnimation()
{
    animationImageView()->stopAnimating();
}

void ZQAudioChatCell::layoutSubviews()
{
    // The width has to be final before the base layout runs, since the frame read afterwards is
    // what everything else is placed against.
    ui::performWithoutAnimation([this] {
        ui::Rect bubble = bubbleContainerView()->frame();
        bubble.setWidth(kBubbleWidth);
        bubbleContainerView()->setFrame(bubble);
    });
    ZQChatBaseCell::layoutSubviews();
    ui::performWithoutAnimation([this] {
        const ui::Rect bubble = bubbleContainerView()->frame();
        ui::ImageView *picture = animationImageView();
        const double labelY = bubble.top() + (bubble.height() - 15) / 2;
        if (isOwnMessage()) {
            // With a bubble of 119.5 by 38 the picture starts at 89.5 and 10 down. It ends at
            // 102.5, leaving 17 to the right edge, the mirror of the 17 on the left of a received
            // bubble.
            picture->setFrame(
                ui::Rect(bubble.width() - 7 - 13 - 10, (bubble.height() - 18) / 2, 13, 18));
            timeLabel()->setTextAlignment(ui::TextAlignment::Right);
            timeLabel()->setFrame(ui::Rect(bubble.left() - 40 - 5, labelY, 40, 15));
            ui::Rect box = activityView()->frame();
            // Puts the right edge of the activity view against the left edge of the length label,
            // so the label's frame must be set first.
            box.moveLeft(timeLabel()->frame().left() - box.width());
            activityView()->setFrame(box);
        } else {
            picture->setImage(ui::Image::named(QStringLiteral("ic_volume_ri_gre3")));
            picture->setFrame(ui::Rect(17, (bubble.height() - 18) / 2, 13, 18));
            timeLabel()->setTextAlignment(ui::TextAlignment::Left);
            timeLabel()->setFrame(ui::Rect(bubble.right() + 5, labelY, 40, 15));
            // The dot starts 16.5 right of the bubble, level with its top, and ends 7 down; the
            // label starts 11.5 down in a bubble 38 high, so the two do not overlap.
            isReadView()->setFrame(
                ui::Rect(bubble.right() + 40.0 / 2 - 7.0 / 2, bubble.top(), 7, 7));
        }
    });
}

void ZQAudioChatCell::bubbleViewPressed()
{
    routerEventWithMessage(kZQRouterEventAudioBubbleTapEventName);
}
