/*
 * Draws a chat row whose bubble holds text, and works out the row's height before any row exists.
 * One chain of static functions, from message to text to fitted size to bubble size, serves both
 * the height and the layout, which keeps the two in agreement. Binding a message styles the text,
 * marks the detected ranges and forces a layout; that layout sizes the bubble, runs the base class
 * and then fits the text view inside. Taps on links come back through a handler and leave as
 * router events.
 */
#include "chat/ZQTextChatCell.h"

#include "chat/ZQChatDisplayTextView.h"
#include "chat/core/IMMessageChatDisplay.h"
#include "sys/Pasteboard.h"
#include "ui/Animation.h"
#include "ui/DataDetector.h"
#include "ui/EditMenu.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

const QString kZQTextChatCellUnsupported
    = QStringLiteral("当前版本暂不支持查看此消息,请升级新版本");
const QString kZQTextChatCellCopy = QStringLiteral("复制");

ui::Font zqTextChatCellFont()
{
    return ui::Font::system(16);
}

ui::Color zqTextChatCellLinkColor()
{
    return ui::Color::rgba(0.185, 0.383, 1.0, 1);
}

}  // namespace

ZQTextChatCell::ZQTextChatCell() : ZQChatBaseCell(QStringLiteral("ZQTextChatCell"))
{
    // Links take their own taps; the bubble raises nothing.
    bubbleContainerView()->removeGestureRecognizer(tapGesture());
}

const ZQChatCellClass &ZQTextChatCell::cellClass()
{
    // Built at the first call and shared by reference afterwards. The height callback is static,
    // so it needs no cell.
    static const ZQChatCellClass cls{QStringLiteral("ZQTextChatCell"),
        [] { return static_cast<ui::TableViewCell *>(new ZQTextChatCell); },
        &ZQTextChatCell::cellHeightWithInfo};
    return cls;
}

ZQChatDisplayTextView *ZQTextChatCell::displayTextView()
{
    // The view is built on first use and the member is null until then, so reach it through this
    // method rather than the field.
    if (!_displayTextView) {
        _displayTextView = new ZQChatDisplayTextView(bubbleContainerView());
        _displayTextView->setBackgroundColor(ui::Color::clear());
        _displayTextView->setFont(zqTextChatCellFont());
        _displayTextView->setLinkHighlightColor(ui::Color::white(0.5, 0.5));
        _displayTextView->setLinkHandler(
            [this](const QString &link, int index) { return textViewClickedOnLink(link, index); });
    }
    return _displayTextView;
}

QString ZQTextChatCell::displayTextWithMessage(const IMMessagePtr &message)
{
    if (!message)
        return QString();
    if (message->msg_t != 0)
        return kZQTextChatCellUnsupported;
    const QString content = IMMessageChatDisplay::content(*message);
    // A null result is kept for "no message"; a message whose content is null gives an empty,
    // non-null text.
    return content.isNull() ? QStringLiteral("") : content;
}

ui::AttributedString ZQTextChatCell::plainAttributedText(const QString &text)
{
    ui::TextAttributes attributes;
    attributes.font = zqTextChatCellFont();
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = 3;
    paragraph.lineBreak = ui::LineBreak::WordWrap;
    attributes.paragraph = paragraph;
    return ui::AttributedString(text, attributes);
}

ui::Size ZQTextChatCell::textSizeWithMessage(const IMMessagePtr &message)
{
    // On a screen 375 wide the text may take 240, which makes the widest bubble 240 + 31 = 271.
    // Sizes are rounded up so that a fitted width of 100.2 gets 101 and does not wrap again; the
    // minimum then keeps the rounding from passing the limit.
    const double maxWidth = ui::Screen::size().width() - 135;
    const ui::Size fitted = ui::boundingSize(plainAttributedText(displayTextWithMessage(message)),
        ui::Size(maxWidth, ui::kGreatestFinite));
    // The text view starts 20 high and only grows.
    return ui::Size(
        std::min(maxWidth, std::ceil(fitted.width())), std::max(20.0, std::ceil(fitted.height())));
}

ui::Size ZQTextChatCell::bubbleSizeWithMessage(const IMMessagePtr &message)
{
    const ui::Size text = textSizeWithMessage(message);
    // 24 is the padding of 12 on both sides. The other 7 is a strip on one side only, which
    // layoutSubviews() takes off again: on the right for own messages, on the left for others.
    return ui::Size(text.width() + 24 + 7, text.height() + 24);
}

double ZQTextChatCell::cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &)
{
    if (!message)
        return 0;
    // The row's own measure: the same sizes the layout gives, without a measuring row.
    const bool name = shouldShowNameWithMessage(message);
    // With a name and one line of text, the bubble starts at 35.5, is 20 + 24 = 44 high and ends
    // at 79.5. Without a name it ends at 54.5.
    const double top = name ? 10.5 + 20 + 5 : 10.5;
    return heightForBubbleBottom(top + bubbleSizeWithMessage(message).height(), name);
}

void ZQTextChatCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    // The base call comes first: isOwnMessage() here and message() during the layout take no
    // argument and rely on what the base class holds.
    ZQChatBaseCell::setCellInfo(message, indexPath);
    backImageView()->setImage(bubbleImage());
    const QString text = displayTextWithMessage(message);
    ui::AttributedString attributed = plainAttributedText(text);
    ui::TextAttributes normal;
    normal.color
        = isOwnMessage() ? ui::Color::whiteColor() : ui::Color::hex(QStringLiteral("#3c3d3d"));
    // The base colour covers the whole text before the detected ranges get theirs. In the other
    // order it would paint over the link colour.
    attributed.addAttributes(0, attributed.length(), normal);
    ui::TextAttributes linkAttributes;
    if (isOwnMessage()) {
        // Link blue cannot be read on the blue bubble: there links are white and underlined.
        linkAttributes.color = ui::Color::whiteColor();
        linkAttributes.underline = true;
    } else {
        linkAttributes.color = zqTextChatCellLinkColor();
    }
    QList<ZQChatDisplayTextView::Link> links;
    const auto matches = ui::DataDetector::detect(text,
        ui::DataDetector::kLink | ui::DataDetector::kPhoneNumber
            | ui::DataDetector::kCalendarEvent);
    for (const ui::DataDetector::Match &m : matches) {
        attributed.addAttributes(m.range.location, m.range.length, linkAttributes);
        // Only links and phone numbers are tappable, each carrying its own text.
        if (m.type == ui::DataDetector::kLink || m.type == ui::DataDetector::kPhoneNumber)
            links << ZQChatDisplayTextView::Link{m.range, m.text};
    }
    displayTextView()->setAttributedText(attributed);
    displayTextView()->setLinks(links);
    // Marking the layout as needed makes the next call run it at once, so a row bound to a new
    // message takes its new bubble size here.
    setNeedsLayout();
    layoutIfNeeded();
}

ui::Size ZQTextChatCell::shownBubbleSize()
{
    const QString text = displayTextWithMessage(message());
    const double width = ui::Screen::size().width();
    // Text and screen width are the whole cache key, because font and spacing are fixed; anything
    // else that comes to affect the size must join it. The width starts at -1, so the first call
    // measures even when the text is empty.
    if (width != _measuredWidth || text != _measuredText) {
        _measuredBubble = bubbleSizeWithMessage(message());
        _measuredText = text;
        _measuredWidth = width;
    }
    return _measuredBubble;
}

void ZQTextChatCell::layoutSubviews()
{
    // The order matters: the bubble gets its size first, keeping its origin, then the base class
    // lays out, and only then is the text placed from the bubble's resulting bounds. A text of 100
    // by 20 gives a bubble of 131 by 44, and the text view gets back 100 by 20, at x 12 for own
    // messages and 19 for others.
    ui::performWithoutAnimation([this] {
        ui::View *bubble = bubbleContainerView();
        ui::Rect frame = bubble->frame();
        frame.setSize(shownBubbleSize());
        bubble->setFrame(frame);
    });
    ZQChatBaseCell::layoutSubviews();
    ui::performWithoutAnimation([this] {
        const ui::Rect b = bubbleContainerView()->bounds();
        ui::Rect text(0, 0, b.width() - 7, b.height());
        text = text.adjusted(12, 12, -12, -12);
        text.moveLeft(isOwnMessage() ? 12 : 19);
        text.moveTop(12);
        displayTextView()->setFrame(text);
    });
}

// Only the form is checked and no number is computed, so a long digit string cannot overflow. "
// +123" passes; "", "-", "12 " and "12-3" do not.
bool ZQTextChatCell::isPureInt(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i].isSpace())
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const int digits = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    return i > digits && i == n;
}

bool ZQTextChatCell::textViewClickedOnLink(const QString &link, int)
{
    if (link.startsWith(QLatin1String("http")))
        routerEvent(kZQRouterEventLinkName, link);
    else if (isPureInt(link))
        routerEvent(kZQRouterEventPhoneCall, link);
    return true;
}

void ZQTextChatCell::bubbleViewLongPressed()
{
    // A menu that is already open stays as it is. The callback ignores the chosen title because
    // copy is the single entry; a second entry would have to be told apart there.
    if (ui::EditMenu::visible())
        return;
    ui::EditMenu::show(this, bubbleContainerView()->frame(), {kZQTextChatCellCopy}, this,
        [this](const QString &) { scopy(); });
}

void ZQTextChatCell::scopy()
{
    if (!message())
        return;
    // This copies the message's content, not the shown text, so the upgrade note is not what lands
    // on the pasteboard. Null content leaves the pasteboard untouched.
    const QString content = IMMessageChatDisplay::content(*message());
    if (!content.isNull())
        sys::Pasteboard::setString(content);
}
