/*
 * Shows one emoticon per row, sized by a single rule that both the row height and the layout use,
 * so the two agree. The table learns the height from the static method before a cell is filled;
 * setCellInfo then picks the picture and lays the cell out at once. The base class supplies the
 * bubble container, which is resized here to fit the picture. A long press opens a one-item menu
 * that leads to the copy.
 */
#include "chat/ZQEmojiChatCell.h"

#include "chat/ZQFacialView.h"
#include "chat/core/IMMessageChatDisplay.h"
#include "sys/Pasteboard.h"
#include "ui/Animation.h"
#include "ui/EditMenu.h"
#include "ui/ImageView.h"

ZQEmojiChatCell::ZQEmojiChatCell() : ZQChatBaseCell(QStringLiteral("ZQEmojiChatCell")) { }

const ZQChatCellClass &ZQEmojiChatCell::cellClass()
{
    // Bundles the identifier, the creator and the height function. The identifier must stay equal
    // to the one given to the constructor, or cells would not be found for reuse.
    static const ZQChatCellClass cls{QStringLiteral("ZQEmojiChatCell"),
        [] { return static_cast<ui::TableViewCell *>(new ZQEmojiChatCell); },
        &ZQEmojiChatCell::cellHeightWithInfo};
    return cls;
}

ui::ImageView *ZQEmojiChatCell::emojiImageView()
{
    if (!_emojiImageView) {
        _emojiImageView = new ui::ImageView(ui::Image(), bubbleContainerView());
        _emojiImageView->setFrame(ui::Rect(5, 0, 60, 60));
        // Paused while the table is dragged or decelerating.
        _emojiImageView->setAnimatesWhileTracking(false);
    }
    return _emojiImageView;
}

// A picture of 200 x 100 becomes 60 x 30 and one of 50 x 100 becomes 30 x 60. Small ones are
// enlarged: 20 x 10 also gives 60 x 30. The test for 0 comes first because both divisions need it.
ui::Size ZQEmojiChatCell::displaySize(const ui::Size &s)
{
    if (s.width() == 0 || s.height() == 0)
        return ui::Size(60, 60);
    if (s.width() > s.height())
        return ui::Size(60, s.height() * 60 / s.width());
    return ui::Size(s.width() * 60 / s.height(), 60);
}

double ZQEmojiChatCell::cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &)
{
    if (!message)
        return 0;
    const bool name = shouldShowNameWithMessage(message);
    // The picture starts at 10.5, or at 35.5 below a name. A 200 x 100 emoticon is 30 high, so its
    // bottom is 40.5 or 65.5.
    const double top = name ? 10.5 + 20 + 5 : 10.5;
    return heightForBubbleBottom(
        top + displaySize(IMMessageChatDisplay::emojiSize(*message)).height(), name);
}

void ZQEmojiChatCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    ZQChatBaseCell::setCellInfo(message, indexPath);
    ui::ImageView *view = emojiImageView();
    // A reused cell may still be loading its former picture; without the cancel and the blank
    // image that one could appear in the wrong row.
    view->cancelImageLoad();
    view->setImage(ui::Image());
    if (message) {
        const QString gif
            = ZQFacialView::imageNamedWithEmoji(IMMessageChatDisplay::emojiName(*message));
        if (!gif.isEmpty()) {
            view->setImage(ZQFacialView::gifImageNamed(gif));
        } else {
            const QUrl url = IMMessageChatDisplay::emojiImageURL(*message);
            const QString scheme = url.scheme().toLower();
            // Remote pictures come only over http or https.
            if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                view->setImageWithUrl(url);
        }
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void ZQEmojiChatCell::layoutSubviews()
{
    const ui::Size size
        = displaySize(message() ? IMMessageChatDisplay::emojiSize(*message()) : ui::Size());
    ui::performWithoutAnimation([this, size] {
        ui::ImageView *view = emojiImageView();
        // Own messages sit at the container's left edge, others 5 in. The container is 5 wider
        // than the picture in both cases.
        view->setFrame(
            ui::Rect(isOwnMessage() ? 0 : 5, view->frame().y(), size.width(), size.height()));
        ui::Rect bubble = bubbleContainerView()->frame();
        bubble.setSize(ui::Size(size.width() + 5, size.height()));
        bubbleContainerView()->setFrame(bubble);
    });
    // Runs last, so the base layout works with the container's new size.
    ZQChatBaseCell::layoutSubviews();
}

void ZQEmojiChatCell::bubbleViewLongPressed()
{
    if (ui::EditMenu::visible())
        return;
    ui::EditMenu::show(this, bubbleContainerView()->frame(), {QStringLiteral("复制")}, this,
        [this](const QString &) { scopy(); });
}

void ZQEmojiChatCell::scopy()
{
    if (!message())
        return;
    sys::Pasteboard::setString(
        QStringLiteral("(*%1*)").arg(IMMessageChatDisplay::emojiName(*message())));
}
