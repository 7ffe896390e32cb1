/*
 * Shows a notice as a centred box in the chat, either as plain text in one label or as a row of
 * runs, some of them links, each in its own label. Whether the message parses as markup decides
 * the form. The height calculation and the filling of the cell share the same parsing, splitting
 * and run layout, so the reserved height follows the drawn box; a change to spacing on one side
 * must be matched on the other. Taps on links come back to the cell, which hands the address to
 * the URL handler.
 */
#include "chat/ZQGossipTableViewCell.h"

#include "chat/core/MyXmlDomParser.h"
#include "im/core/IMMessageBody.h"
#include "im/core/ZQIMUrlSchema.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

ZQGossipTableViewCell::ZQGossipTableViewCell()
    : ui::TableViewCell(Style::Default, QStringLiteral("ZQGossipTableViewCell"))
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::None);
}

ZQGossipTableViewCell::~ZQGossipTableViewCell()
{
    // A markup row takes the plain-text label out of the box; detached, no parent deletes it.
    if (_contentLabel && !_contentLabel->superview())
        delete _contentLabel;
}

const ZQChatCellClass &ZQGossipTableViewCell::cellClass()
{
    static const ZQChatCellClass cls{QStringLiteral("ZQGossipTableViewCell"),
        [] { return static_cast<ui::TableViewCell *>(new ZQGossipTableViewCell); },
        &ZQGossipTableViewCell::cellHeightWithInfo};
    return cls;
}

double ZQGossipTableViewCell::maxTextWidth()
{
    // The box adds 20 to the text width, which leaves 20 points free on each side: on a 390 point
    // screen the text gets up to 330 and the box up to 350.
    return ui::Screen::size().width() - 60;
}

ui::View *ZQGossipTableViewCell::gossipView()
{
    if (!_gossipView) {
        _gossipView = new ui::View(ui::Rect(), contentView());
        _gossipView->setBackgroundColor(ui::Color::hex(QStringLiteral("#dcddde")));
        _gossipView->setCornerRadius(2);
        _contentLabel = new ui::Label(ui::Rect(), _gossipView);
        _contentLabel->setFont(font());
        _contentLabel->setTextAlignment(ui::TextAlignment::Center);
        _contentLabel->setTextColor(ui::Color::hex(QStringLiteral("#9d9e9e")));
        _contentLabel->setBackgroundColor(ui::Color::clear());
        _contentLabel->setClipsToBounds(true);
    }
    return _gossipView;
}

ui::Label *ZQGossipTableViewCell::contentLabel()
{
    // Called for its side effect: the label is created together with the box.
    gossipView();
    return _contentLabel;
}

QStringList ZQGossipTableViewCell::splitMsg(
    const QString &text, const ui::Font &font, double maxWidth)
{
    // Greedy by character: each line takes characters while the line so far still fits. A
    // line's width only grows with its length, so the longest fitting prefix is found by
    // halving instead of measuring every character's prefix.
    QStringList lines;
    const int n = int(text.size());
    int start = 0;
    while (start < n) {
        int lo = 0;
        int hi = n - start;
        while (lo < hi) {
            // Rounding up is what ends the loop: with lo = 0 and hi = 1, rounding down would give
            // mid = 0 and lo would stay put. If 5 of 12 characters fit, mid runs 6, 3, 4, 5 and lo
            // ends at 5.
            const int mid = (lo + hi + 1) / 2;
            if (ui::lineWidth(text.mid(start, mid), font) > maxWidth)
                hi = mid - 1;
            else
                lo = mid;
        }
        if (lo == 0)
            break;  // one character is wider than an empty line: the rest is not placed
        lines << text.mid(start, lo);
        start += lo;
    }
    return lines;
}

int ZQGossipTableViewCell::getMsgLineCount(
    const QString &text, const ui::Font &font, double maxWidth)
{
    return text.isEmpty() ? 0 : int(splitMsg(text, font, maxWidth).size());
}

ui::Size ZQGossipTableViewCell::getRichTxtSize(ZQGossipTableViewCell *cell,
    const QList<MarkupItem> &items, const ui::Font &font, double maxWidth)
{
    const double x = maxWidth;
    int e = 0;
    double g = x;
    double f = 0;
    auto place
        = [cell, &font, x](const QString &piece, const QString &href, double room, int line) {
              const double w = ui::lineWidth(piece, font);
              if (cell) {
                  // The room already used, x - room, is the run's offset within the line, and 10
                  // is the box's inner margin. The label gets no superview here; setCellInfo()
                  // puts it into the box.
                  auto *label = new CustomLable(
                      ui::Rect(x - room + 10, kLineStep * line + 10, w, kRunHeight));
                  label->setText(piece);
                  label->setDeleagate(cell, cell);
                  // A null href marks ordinary text, so that run gets no link.
                  if (!href.isNull())
                      label->addHrefLink(href);
                  cell->_lableArray.append(label);
              }
              return w;
          };
    for (const MarkupItem &item : items) {
        QString text = item.text;
        QStringList pieces = splitMsg(text, font, g);
        // Not even one character fits in the rest of this line, so the item starts on a new one
        // and is split again at full width.
        if (g < x && pieces.isEmpty()) {
            ++e;
            g = x;
            f = std::max(f, x);
            pieces = splitMsg(text, font, x);
        }
        // Two or more pieces mean the item runs past this line. Only the first piece is placed;
        // the rest was cut for the narrower room and has to be split again at full width. A link
        // broken this way becomes several labels with the same href.
        while (pieces.size() >= 2) {
            const QString first = pieces.first();
            place(first, item.href, g, e);
            text = text.mid(first.size());
            pieces = splitMsg(text, font, x);
            ++e;
            f = std::max(f, x);
            g = x;
        }
        if (pieces.size() == 1) {
            const double w = place(pieces.first(), item.href, g, e);
            g -= w;
            // On a single line the run widths add up; once a line has been broken, f is already x
            // and the minimum holds it there.
            f = std::min(x, f + w);
        }
    }
    return ui::Size(f + 20, kLineStep * e + 32);
}

std::optional<QList<ZQGossipTableViewCell::MarkupItem>> ZQGossipTableViewCell::markupWithMessage(
    const IMMessagePtr &message)
{
    // Only type 4 messages with a notification body of type 1 are tried as markup. Returning
    // nullopt, also after a failed parse, sends the callers to the plain text, whereas an empty
    // list still counts as markup.
    if (!message || message->msg_t != 4)
        return std::nullopt;
    const auto body = std::dynamic_pointer_cast<IMNotificationMessageBody>(message->messageBody);
    if (!body || body->type != 1)
        return std::nullopt;
    MyXmlDomParser parser;
    if (!parser.parserStr(body->content) || !parser.getRootNode())
        return std::nullopt;
    QList<MarkupItem> items;
    for (const MyNode::Item &item : parser.getRootNode()->getSonArray()) {
        if (const auto *text = std::get_if<QString>(&item)) {
            items << MarkupItem{*text, QString()};
        } else if (const auto *node = std::get_if<std::shared_ptr<MyNode>>(&item)) {
            // Elements other than "a" keep their text but lose any link.
            const QString href = (*node)->nodeName() == QLatin1String("a")
                ? (*node)->nodeAttributes().value(QStringLiteral("href"))
                : QString();
            items << MarkupItem{(*node)->getNodeValue(), href};
        }
    }
    return items;
}

QString ZQGossipTableViewCell::plainTextWithMessage(const IMMessagePtr &message)
{
    if (!message)
        return QString();
    if (message->msg_t == 7) {
        const auto body = std::dynamic_pointer_cast<IMCmdMessageBody>(message->messageBody);
        return body && body->payload ? body->payload->value(QStringLiteral("text")).toString()
                                     : QString();
    }
    // A notification that did not parse as markup ends up here too and is shown with its raw
    // content.
    const auto body = std::dynamic_pointer_cast<IMNotificationMessageBody>(message->messageBody);
    return body ? body->content : QString();
}

double ZQGossipTableViewCell::cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &)
{
    const double w = maxTextWidth();
    // The 20 is the gap of 10 above and below the box.
    if (const auto markup = markupWithMessage(message))
        return getRichTxtSize(nullptr, *markup, font(), w).height() + 20;
    const int n = getMsgLineCount(plainTextWithMessage(message), font(), w);
    // For n lines the box is kLineStep * n + 15 high, and the 10 points above and below it make
    // 35. Without text the row is 52, as setCellInfo() then shows kEmptyText on one line.
    return n == 0 ? 52 : kLineStep * n + 35;
}

void ZQGossipTableViewCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    _message = message;
    _indexPath = indexPath;
    ui::Rect content = contentView()->frame();
    // The box is centred in the full screen width, the same width the text limit is derived from.
    content.setWidth(ui::Screen::size().width());
    contentView()->setFrame(content);
    ui::View *box = gossipView();
    ui::Label *label = contentLabel();
    // A reused cell may have shown the other form, so the label and the old runs both leave the
    // box first; only the plain branch puts the label back.
    label->removeFromSuperview();
    for (CustomLable *old : std::as_const(_lableArray)) {
        old->removeFromSuperview();
        // Deletion waits for the event loop, so a run that is still handling an event is not
        // destroyed under it.
        old->deleteLater();
    }
    _lableArray.clear();
    const double maxWidth = maxTextWidth();
    const double contentWidth = contentView()->width();
    if (const auto markup = markupWithMessage(message)) {
        const ui::Size size = getRichTxtSize(this, *markup, font(), maxWidth);
        box->setFrame(ui::Rect((contentWidth - size.width()) / 2, 10, size.width(), size.height()));
        for (CustomLable *run : std::as_const(_lableArray))
            box->addSubview(run);
    } else {
        QString text = plainTextWithMessage(message);
        const QStringList lines = splitMsg(text, font(), maxWidth);
        double w = maxWidth;
        int n = int(lines.size());
        // A single line makes the box hug its text: 100 points of text give a box of 120, placed
        // at x = 135 on a 390 point screen. Longer text takes the full width.
        if (lines.size() < 2) {
            if (lines.isEmpty())
                text = kEmptyText;
            label->setNumberOfLines(1);
            label->setTextAlignment(ui::TextAlignment::Center);
            w = ui::lineWidth(text, font());
            n = 1;
        } else {
            label->setNumberOfLines(0);
            // splitMsg() breaks between any two characters, so the label must do the same;
            // wrapping at words could need more lines than the box has room for.
            label->setLineBreakMode(ui::LineBreak::CharWrap);
            label->setTextAlignment(ui::TextAlignment::Left);
        }
        label->setText(text);
        box->setFrame(ui::Rect((contentWidth - (w + 20)) / 2, 10, w + 20, kLineStep * n + 15));
        box->addSubview(label);
        label->setFrame(ui::Rect(10, 10, w, kLineStep * n - 5));
    }
    setNeedsLayout();
    layoutIfNeeded();
}

// Runs report their taps here because getRichTxtSize() makes the cell their delegate.
void ZQGossipTableViewCell::userHitHrefLink(CustomLable *label)
{
    if (label)
        ZQIMUrlSchema::shareInstance()->handleUrl(label->href());
}
