/*
 * Shows a picture message by sizing a bubble from the image's stated dimensions, loading the
 * picture and masking it to the bubble shape. calculateCellHeight gives the size on screen for
 * both the static row height and layoutSubviews, so a change to it moves the two together;
 * calculateImageContentHeight only gives the size asked of the loaders. setCellInfo drops the
 * previous load, starts the new one and then forces a layout, which sizes the bubble before the
 * base class lays out the row.
 */
#include "chat/ZQImageChatCell.h"

#include "chat/LocalImageCache.h"
#include "chat/core/IMMessageChatDisplay.h"
#include "kit/UIImageViewAliyun.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"

ZQImageChatCell::ZQImageChatCell() : ZQChatBaseCell(QStringLiteral("ZQImageChatCell")) { }

const ZQChatCellClass &ZQImageChatCell::cellClass()
{
    // A function static, so the returned reference stays valid for the rest of the process.
    static const ZQChatCellClass cls{QStringLiteral("ZQImageChatCell"),
        [] { return static_cast<ui::TableViewCell *>(new ZQImageChatCell); },
        &ZQImageChatCell::cellHeightWithInfo};
    return cls;
}

ui::ImageView *ZQImageChatCell::chatImageView()
{
    if (!_chatImageView) {
        _chatImageView = new ui::ImageView(ui::Image(), bubbleContainerView());
        // The clamps in calculateCellHeight can break the image's proportions; filling then crops
        // the picture instead of leaving bars.
        _chatImageView->setContentMode(ui::View::ContentMode::AspectFill);
        _chatImageView->setUserInteractionEnabled(true);
    }
    return _chatImageView;
}

ui::Size ZQImageChatCell::calculateCellHeight(const ui::Size &imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    // Leaves before the division by w below.
    if (w == 0 || h == 0)
        return ui::Size(74, 74);
    const double width = std::clamp(w, 37.0, 120.0);
    // The height follows the clamped width, then is clamped itself: 1000 x 500 gives 120 x 60, 300
    // x 30 gives 12 raised to 37, and 100 x 1000 gives 100 x 240.
    const double height = std::clamp(h * width / w, 37.0, 240.0);
    return ui::Size(width, height);
}

ui::Size ZQImageChatCell::calculateImageContentHeight(const ui::Size &imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    if (w == 0 || h == 0)
        return ui::Size(74, 74);
    if (w > h) {
        const double height = h * 120 / w;
        // The short side is held at 37 and the long side may then pass 120: 1200 x 120 first gives
        // a height of 12, so the request becomes 370 x 37.
        if (height < 37)
            return ui::Size(37 / height * 120, 37);
        return ui::Size(120, height);
    }
    // Squares come here too and give 120 x 120; 300 x 600 gives 60 x 120.
    const double width = w * 120 / h;
    if (width < 37)
        return ui::Size(37, 37 / width * 120);
    return ui::Size(width, 120);
}

ui::Image ZQImageChatCell::maskImage(bool own)
{
    return stretchedBubble(
        own ? QStringLiteral("bg_card_right_n") : QStringLiteral("bg_card_left_n"), own);
}

double ZQImageChatCell::cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &)
{
    if (!message)
        return 0;
    const bool name = shouldShowNameWithMessage(message);
    // A shown name moves the bubble's top from 10.5 to 35.5.
    const double top = name ? 10.5 + 20 + 5 : 10.5;
    return heightForBubbleBottom(
        top + calculateCellHeight(IMMessageChatDisplay::imageSize(*message)).height(), name);
}

void ZQImageChatCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    ZQChatBaseCell::setCellInfo(message, indexPath);
    backImageView()->setImage(ui::Image());
    ui::ImageView *picture = chatImageView();
    // A row is reused for other messages, so both loaders are cancelled before the picture is
    // cleared; otherwise a late result for the former message could appear here.
    picture->cancelImageLoad();
    LocalImageCache::sharedInstance()->cancelLocalImage(picture);
    picture->setImage(ui::Image());
    if (message) {
        const ui::Size requested
            = calculateImageContentHeight(IMMessageChatDisplay::imageSize(*message));
        const QUrl url = IMMessageChatDisplay::imageURL(*message);
        const QString scheme = url.scheme().toLower();
        if (url.isLocalFile())
            LocalImageCache::sharedInstance()->setLocalImage(url, requested, picture);
        else if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            UIImageViewAliyun::zqck_setAliyunImageWithURL(
                picture, url.toString(), ui::Image(), requested);
        // Any other address shows no picture.
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void ZQImageChatCell::layoutSubviews()
{
    const ui::Size shown
        = calculateCellHeight(message() ? IMMessageChatDisplay::imageSize(*message()) : ui::Size());
    ui::performWithoutAnimation([this, shown] {
        ui::ImageView *picture = chatImageView();
        picture->setFrame(ui::Rect(ui::Point(0, 0), shown));
        // The picture shows through the bubble shape, 2 points inside its edges.
        auto *mask = new ui::ImageView(maskImage(isOwnMessage()));
        // The mask lies in the picture's own coordinates, so a 120 x 60 picture gets a 116 x 56
        // mask at (2, 2).
        mask->setFrame(picture->bounds().adjusted(2, 2, -2, -2));
        picture->setMaskView(mask);
        ui::Rect bubble = bubbleContainerView()->frame();
        bubble.setSize(shown);
        bubbleContainerView()->setFrame(bubble);
    });
    ZQChatBaseCell::layoutSubviews();
    // The base layout may change the bubble, so the picture takes its final frame from the
    // bubble's bounds afterwards.
    ui::performWithoutAnimation(
        [this] { chatImageView()->setFrame(bubbleContainerView()->bounds()); });
}

void ZQImageChatCell::bubbleViewPressed()
{
    routerEventWithMessage(kZQRouterEventImageBubbleTapEventName);
}
