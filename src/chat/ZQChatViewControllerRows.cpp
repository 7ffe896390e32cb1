// The rows of the chat screen: time rows, the table's data, scrolling and the empty label.
#include "chat/ZQChatCellFactory.h"
#include "chat/ZQChatTimeCell.h"
#include "chat/ZQChatViewController.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/Dispatch.h"
#include "ui/Label.h"

#include <map>
#include <memory>

namespace {

// Chooses the day part from the seconds since midnight, with limits at 6:00, 12:00 and 18:00. An
// offset of 45000 is 12:30, so it falls below 64800 and gets the afternoon pattern; exactly 43200
// already counts as afternoon.
QString zqChatRowsDayPart(double offset)
{
    if (offset < 21600)
        return QStringLiteral("凌晨HH:mm");
    if (offset < 43200)
        return QStringLiteral("上午HH:mm");
    if (offset < 64800)
        return QStringLiteral("下午HH:mm");
    return QStringLiteral("晚上HH:mm");
}

// The time rows' own formatters, one per pattern: a formatter whose pattern changes builds its
// ICU formatter again, which costs more than the rest of a row. Each still follows the
// device's locale and time zone as they change.
sys::DateFormatter &zqChatRowsFormatter(const QString &pattern)
{
    // The patterns used here are "yyyyMMdd" and four day parts in three forms, so the map holds at
    // most 13 formatters. It is kept until the process ends and has no lock, so callers must share
    // one thread.
    static auto *formatters = new std::map<QString, std::unique_ptr<sys::DateFormatter>>;
    std::unique_ptr<sys::DateFormatter> &formatter = (*formatters)[pattern];
    if (!formatter) {
        formatter = std::make_unique<sys::DateFormatter>();
        formatter->setDateFormat(pattern);
    }
    return *formatter;
}

// What stamping messages needs, made once for a whole batch of rows: the current calendar for
// the five-minute slots and today's and yesterday's midnights for the texts.
class ZQChatRowsStamper {
public:
    // Reads today's date as eight digits and cuts it up: "20240305" gives 2024, 3 and 5. The
    // midnights are fixed here, so a stamper kept past midnight would still treat the old day as
    // today.
    ZQChatRowsStamper() : _current(sys::Calendar::current()), _gregorian(sys::Calendar::gregorian())
    {
        const QString today
            = zqChatRowsFormatter(QStringLiteral("yyyyMMdd")).stringFromDate(sys::Clock::now());
        const int year = today.left(4).toInt();
        const int month = today.mid(4, 2).toInt();
        const int day = today.mid(6, 2).toInt();
        _todayMidnight = _gregorian.dateFromComponents(year, month, day);
        // On the first of a month this passes day 0 and relies on the calendar rolling back to the
        // last day of the month before.
        _yesterdayMidnight = _gregorian.dateFromComponents(year, month, day - 1);
    }

    // Either a long gap or a later five-minute slot is enough. From 10:04 to 10:05 the slot goes
    // from 0 to 1, so a time row is due after a single minute.
    bool needsTimeRow(qint64 anchor, qint64 time) const
    {
        return time - anchor > ZQChatViewController::kTimeRowSeconds
            || minuteSlot(time) > minuteSlot(anchor);
    }

    // Builds a pattern first and formats with it afterwards. Yesterday at 13:05 is 47100 seconds
    // past that midnight, so the pattern is the "yesterday" prefix plus the afternoon part.
    QString text(double date) const
    {
        QString format;
        if (date >= _todayMidnight) {
            format = zqChatRowsDayPart(date - _todayMidnight);
        } else if (date >= _yesterdayMidnight) {
            format = QStringLiteral("昨天 ") + zqChatRowsDayPart(date - _yesterdayMidnight);
        } else {
            const sys::DateComponents parts = _gregorian.components(date);
            // The day part needs an offset within the message's own day, so an older date gets its
            // own midnight instead of one of the two stored ones.
            const double ownMidnight
                = _gregorian.dateFromComponents(parts.year, parts.month, parts.day);
            format = QStringLiteral("MM月dd日 ") + zqChatRowsDayPart(date - ownMidnight);
        }
        return zqChatRowsFormatter(format).stringFromDate(date);
    }

private:
    int minuteSlot(qint64 seconds) const { return _current.components(double(seconds)).minute / 5; }

    sys::Calendar _current;
    sys::Calendar _gregorian;
    double _todayMidnight = 0;
    double _yesterdayMidnight = 0;
};

}  // namespace

bool ZQChatViewController::needsTimeRow(qint64 anchor, qint64 time)
{
    // A stamper made for one call reads the current calendar and day afresh. Loops should keep
    // one, as addNewMessages does, to avoid repeating that work.
    return ZQChatRowsStamper().needsTimeRow(anchor, time);
}

QString ZQChatViewController::customformattedTime(double date)
{
    return ZQChatRowsStamper().text(date);
}

// Turns messages into rows, putting time rows between them, and adds them at the top (`isForward`)
// or the bottom. The result counts time rows too: messages at 10:01 and 10:06 added to an empty
// list return 4. Null messages are skipped, and if none remain nothing changes and 0 is returned.
int ZQChatViewController::addNewMessages(const std::vector<IMMessagePtr> &messages, bool isForward)
{
    std::vector<IMMessagePtr> given;
    for (const IMMessagePtr &message : messages) {
        if (message)
            given.push_back(message);
    }
    if (given.empty())
        return 0;
    const ZQChatRowsStamper stamper;
    std::vector<ZQChatRow> rows;
    qint64 anchor = 0;
    bool hasAnchor = false;
    // Appending carries on from the time of the last message shown, so a close follow-up gets no
    // time row. Older messages put on top, an empty list, or a list ending in a time row make the
    // batch open with its own.
    if (!isForward && !_messageList.empty() && _messageList.back().message) {
        anchor = _messageList.back().message->createAt;
        hasAnchor = true;
    } else {
        rows.push_back({nullptr, stamper.text(double(given.front()->createAt))});
    }
    for (const IMMessagePtr &message : given) {
        // The first message's time row was already added above, so here it only sets the anchor.
        // Afterwards the anchor moves only when a time row is added, so times are measured from
        // that point and not from the previous message.
        if (!hasAnchor) {
            anchor = message->createAt;
            hasAnchor = true;
        } else if (stamper.needsTimeRow(anchor, message->createAt)) {
            rows.push_back({nullptr, stamper.text(double(message->createAt))});
            anchor = message->createAt;
        }
        rows.push_back({message, QString()});
    }

    ui::TableView *table = tableView();
    if (isForward) {
        _messageList.insert(_messageList.begin(), rows.begin(), rows.end());
        table->reloadData();
    } else if (_messageList.empty()) {
        _messageList = rows;
        table->reloadData();
    } else {
        // Taken before the insert, as the index of the first new row: with 10 old rows and 3 new
        // ones the paths are 10, 11 and 12. The list grows before the table is told, so
        // numberOfRowsInSection already reports the new count.
        const int first = int(_messageList.size());
        _messageList.insert(_messageList.end(), rows.begin(), rows.end());
        QList<ui::IndexPath> paths;
        for (int i = 0; i < int(rows.size()); ++i)
            paths.append(ui::IndexPath::forRow(first + i, 0));
        table->beginUpdates();
        table->insertRowsAtIndexPaths(paths, ui::TableView::RowAnimation::None);
        table->endUpdates();
    }
    return int(rows.size());
}

// Takes the empty label down as soon as there are rows, whatever the flag. The label is put up
// only for an empty list and a true flag.
void ZQChatViewController::checkOutRecords(bool flag)
{
    if (!_messageList.empty()) {
        if (_nonRecordLable)
            _nonRecordLable->removeFromSuperview();
        return;
    }
    if (!flag)
        return;
    ui::Label *label = nonRecordLable();
    // Repeated calls leave a label that is already in the table alone.
    if (label->superview() != tableView()) {
        ui::Rect frame = label->frame();
        frame.setWidth(isViewLoaded() ? view()->frame().width() : tableView()->frame().width());
        label->setFrame(frame);
        tableView()->addSubview(label);
    }
}

// --- Table ---

int ZQChatViewController::numberOfRowsInSection(ui::TableView *table, int section)
{
    Q_UNUSED(table);
    Q_UNUSED(section);
    // With false this can only remove the label, so asking for the row count never puts it up.
    checkOutRecords(false);
    return int(_messageList.size());
}

ui::TableViewCell *ZQChatViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // An index outside the list gets a blank cell, matching the height of 0 from
    // heightForRowAtIndexPath.
    if (ip.row < 0 || ip.row >= int(_messageList.size()))
        return new ui::TableViewCell();
    const ZQChatRow &row = _messageList[size_t(ip.row)];
    if (row.isTime()) {
        auto *cell = qobject_cast<ZQChatTimeCell *>(
            table->dequeueReusableCellWithIdentifier(ZQChatTimeCell::kReuseIdentifier));
        if (!cell)
            cell = new ZQChatTimeCell();
        cell->updateTime(row.time);
        return cell;
    }
    const ZQChatCellFactory *factory = ZQChatCellFactory::sharedInstance();
    const qint64 type = row.message->msg_t;
    // The reuse identifier depends on the message type, so a reused cell fits its message. The
    // factory makes a new one only when none is waiting, and a type it has no cell for ends as a
    // blank cell.
    ui::TableViewCell *cell
        = table->dequeueReusableCellWithIdentifier(factory->cellIdentifierWithMessageType(type));
    if (!cell) {
        cell = factory->cellWithMessageType(type);
        if (!cell)
            return new ui::TableViewCell();
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    // Runs for new and reused cells alike, so a reused cell drops its former message. A cell
    // without this protocol is returned as it is.
    if (auto *chatCell = dynamic_cast<ZQChatViewCellProtocol *>(cell))
        chatCell->setCellInfo(row.message, ip);
    return cell;
}

double ZQChatViewController::heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    Q_UNUSED(table);
    if (ip.row < 0 || ip.row >= int(_messageList.size()))
        return 0;
    const ZQChatRow &row = _messageList[size_t(ip.row)];
    if (row.isTime())
        return ZQChatTimeCell::kRowHeight;
    return ZQChatCellFactory::sharedInstance()->cellHeightWithMessage(row.message, ip);
}

void ZQChatViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
}

void ZQChatViewController::scrollViewDidScroll(ui::ScrollView *scrollView)
{
    if (_chatHeadView)
        _chatHeadView->scrollViewDidScroll(scrollView);
}

void ZQChatViewController::scrollViewWillBeginDragging(ui::ScrollView *scrollView)
{
    Q_UNUSED(scrollView);
    keyBoardHidden();
}

void ZQChatViewController::scrollViewDidEndDecelerating(ui::ScrollView *scrollView)
{
    if (_chatHeadView)
        _chatHeadView->scrollViewDidEndDecelerating(scrollView);
}

// --- Scrolling ---

bool ZQChatViewController::analyzeScrollViewShouldToBottom()
{
    ui::TableView *table = tableView();
    // While the user is moving the list, or it is still gliding, new rows must not pull it away.
    if (table->isDecelerating() || table->isDragging() || table->isTracking())
        return false;
    // Measured from the top of the visible part to the end of the content: content of 3000 at
    // offset 2300 gives 700. That is compared with kFollowScreens times the visible height less
    // the bottom inset.
    const double fromBottom = table->contentSize().height() - table->contentOffset().y();
    return fromBottom < kFollowScreens * (table->frame().height() - table->contentInset().bottom);
}

void ZQChatViewController::scrollViewToBottom(bool animated, bool needDelay)
{
    // A list of fewer than two rows is left where it is.
    if (_messageList.size() < 2)
        return;
    if (needDelay) {
        // The delayed call passes false, so it scrolls instead of waiting again, and it checks the
        // row count anew. The last row is looked up then, so rows added during the wait are
        // included.
        sys::dispatchAfter(
            kScrollDelay, this, [this, animated] { scrollViewToBottom(animated, false); });
        return;
    }
    ui::TableView *table = tableView();
    // Pending layout is finished first, so that the scroll target is worked out from current row
    // positions.
    table->layoutIfNeeded();
    table->scrollToRowAtIndexPath(ui::IndexPath::forRow(int(_messageList.size()) - 1, 0),
        ui::TableView::ScrollPosition::Bottom, animated);
}
