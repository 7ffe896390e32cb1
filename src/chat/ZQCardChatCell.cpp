/*
 * Shows a shared card as a bubble with a title, a text and an optional square picture.
 * setCellInfo() loads the contents and then forces a layout. layoutSubviews() measures both texts,
 * derives the bubble height from them, lets the base class place the bubble and finally positions
 * the contents inside it. Whether there is a picture changes both the text width and the least
 * height.
 */
#include "chat/ZQCardChatCell.h"

#include "chat/core/IMMessageChatDisplay.h"
#include "kit/UIImageViewAliyun.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr double kZQCardChatCellTitleFont = 16;
constexpr double kZQCardChatCellThumbSide = 60;

double zqCardChatCellWidth()
{
    // Asked for at each use, so the bubble follows the current screen width; a screen 375 wide
    // gives 240.
    return ui::Screen::size().width() - 135;
}

}  // namespace

ZQCardChatCell::ZQCardChatCell() : ZQChatBaseCell(QStringLiteral("ZQCardChatCell"))
{
    // The height of 130 is a starting value; layoutSubviews() replaces it with the measured one.
    bubbleContainerView()->setFrame(ui::Rect(0, 0, zqCardChatCellWidth(), 130));
}

const ZQChatCellClass &ZQCardChatCell::cellClass()
{
    // Built once on first use; it holds the factory and the height function that describe this
    // kind of row.
    static const ZQChatCellClass cls{QStringLiteral("ZQCardChatCell"),
        [] { return static_cast<ui::TableViewCell *>(new ZQCardChatCell); },
        &ZQCardChatCell::cellHeightWithInfo};
    return cls;
}

double ZQCardChatCell::cellHeightWithInfo(
    const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    return ZQChatBaseCell::cellHeightWithInfo(cellClass(), message, indexPath);
}

ui::Label *ZQCardChatCell::titleLabel()
{
    if (!_titleLabel) {
        _titleLabel = new ui::Label(ui::Rect(), bubbleContainerView());
        _titleLabel->setFont(ui::Font::system(kZQCardChatCellTitleFont));
        _titleLabel->setTextColor(ui::Color::hex(QStringLiteral("#3C3D3D")));
        _titleLabel->setNumberOfLines(2);
        _titleLabel->setBackgroundColor(ui::Color::clear());
    }
    return _titleLabel;
}

ui::Label *ZQCardChatCell::contentLabel()
{
    if (!_contentLabel) {
        _contentLabel = new ui::Label(ui::Rect(), bubbleContainerView());
        _contentLabel->setFont(ui::Font::system(12));
        _contentLabel->setTextColor(ui::Color::hex(QStringLiteral("#9D9E9E")));
        _contentLabel->setNumberOfLines(4);
        _contentLabel->setBackgroundColor(ui::Color::clear());
    }
    return _contentLabel;
}

ui::ImageView *ZQCardChatCell::cardImageView()
{
    if (!_cardImageView) {
        _cardImageView = new ui::ImageView(ui::Image(), bubbleContainerView());
        _cardImageView->setFrame(
            ui::Rect(0, 0, kZQCardChatCellThumbSide, kZQCardChatCellThumbSide));
        _cardImageView->setClipsToBounds(true);
    }
    return _cardImageView;
}

ui::Image ZQCardChatCell::bubbleImage() const
{
    // The side decides both the picture and the flag for stretchedBubble(), so the two must come
    // from the same test.
    const bool own = isOwnMessage();
    return stretchedBubble(
        own ? QStringLiteral("bg_card_right_n") : QStringLiteral("bg_card_left_n"), own);
}

bool ZQCardChatCell::hasThumb() const
{
    // Reads the message held by the cell, so it is meaningful after the base setCellInfo() has
    // run. Without a message there is no picture.
    return message() && !IMMessageChatDisplay::cardThumb(*message()).isEmpty();
}

void ZQCardChatCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    ZQChatBaseCell::setCellInfo(message, indexPath);
    ui::ImageView *thumb = cardImageView();
    // A load begun for the former row is cancelled and its picture cleared first, or a reused cell
    // could show the wrong card's image.
    thumb->cancelImageLoad();
    thumb->setImage(ui::Image());
    if (message) {
        titleLabel()->setText(IMMessageChatDisplay::cardTitle(*message));
        ui::TextAttributes attributes;
        attributes.font = contentLabel()->font();
        ui::ParagraphStyle paragraph;
        paragraph.lineSpacing = 1;
        attributes.paragraph = paragraph;
        const QString content = IMMessageChatDisplay::cardContent(*message);
        // The spacing of 1 between lines travels in the attributes, along with the label's own
        // font; a null content is replaced by an empty string.
        contentLabel()->setAttributedText(
            ui::AttributedString(content.isNull() ? QStringLiteral("") : content, attributes));
        const QString thumbUrl = IMMessageChatDisplay::cardThumb(*message);
        const QString scheme = QUrl(thumbUrl).scheme().toLower();
        // Other schemes, and addresses without one, are not loaded. hasThumb() tests only for a
        // non-empty address, so the square keeps its room in that case.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            UIImageViewAliyun::zqck_setAliyunImageWithURL(thumb, thumbUrl, ui::Image(),
                ui::Size(kZQCardChatCellThumbSide, kZQCardChatCellThumbSide));
    }
    backImageView()->setImage(bubbleImage());
    setNeedsLayout();
    layoutIfNeeded();
}

void ZQCardChatCell::layoutSubviews()
{
    const double w = zqCardChatCellWidth();
    const bool thumb = hasThumb();
    const ui::Size title
        = titleLabel()->sizeThatFits(ui::Size(float(w - 27), float(kZQCardChatCellTitleFont + 1)));
    // The 27 is the side margins, 10 plus 17. At a width of 240 the text gets 213 alone, or 146
    // beside the picture, after 7 of gap and 60 of picture.
    const double contentWidth = thumb ? w - 27 - 7 - kZQCardChatCellThumbSide : w - 27;
    const ui::Size content = contentLabel()->sizeThatFits(
        ui::Size(float(contentWidth), float(103 - (kZQCardChatCellTitleFont + 1) - 10)));
    // The 37 is 15 above the title, 10 between title and text and 12 below. A title of 20 and a
    // text of 30 give 87, or 89 with the 2 added at the end.
    double height = title.height() + content.height() + 37;
    if (thumb)
        height = std::max(height, title.height() + 97);
    height += 2;
    // The size must be set before the base layout, which would otherwise work with the former
    // card's bubble.
    ui::performWithoutAnimation([this, w, height] {
        ui::Rect bubble = bubbleContainerView()->frame();
        bubble.setSize(ui::Size(w, height));
        bubbleContainerView()->setFrame(bubble);
    });
    ZQChatBaseCell::layoutSubviews();
    ui::performWithoutAnimation([this, thumb, title, content] {
        // The wider margin of 17 is on the left for received cards and on the right for own ones,
        // where the left margin is 10.
        const double r = isOwnMessage() ? 10 : 17;
        titleLabel()->setTextAlignment(ui::TextAlignment::Left);
        titleLabel()->setFrame(ui::Rect(ui::Point(r, 15), title));
        const double below = titleLabel()->frame().bottom() + 10;
        cardImageView()->setHidden(!thumb);
        cardImageView()->setFrame(
            ui::Rect(r, below, kZQCardChatCellThumbSide, kZQCardChatCellThumbSide));
        // Beside a picture the text moves right by 67, the 60 of the picture and the 7 of gap
        // already taken from its width above.
        contentLabel()->setFrame(ui::Rect(ui::Point(thumb ? r + 67 : r, below), content));
    });
}

void ZQCardChatCell::bubbleViewPressed()
{
    // The cell does not open the card itself; it passes the event on together with its message.
    routerEventWithMessage(kRouterEventChatCellBubbleCardEventName);
}
