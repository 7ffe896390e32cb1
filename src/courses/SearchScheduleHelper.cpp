/*
 * Shows lesson search results grouped by day: each group is a section whose "time" text is the
 * heading and whose "data" array holds the lessons. A new list goes to the base class, the table
 * reloads, and the view then jumps to the first day from today on when that lies below the first
 * group. An empty list becomes one section with one message row and no heading, so the table
 * methods share the same empty test. Row taps hand the lesson to the selected callback kept by the
 * base class.
 */
#include "courses/SearchScheduleHelper.h"

#include "courses/ScheduleCell.h"

#include "framework/NoCouponCell.h"
#include "framework/UIViewBorders.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

const ui::Color kSearchScheduleHeadingBackground = ui::Color::rgb(247, 247, 250);
const ui::Color kSearchScheduleLine = ui::Color::rgb(221, 221, 221);

// A day's heading: the date over a light band between two hairlines.
class SearchScheduleHeading final : public ui::TableViewHeaderFooterView {
public:
    SearchScheduleHeading() : ui::TableViewHeaderFooterView(SearchScheduleHelper::kHeaderIdentifier)
    {
        contentView()->setBackgroundColor(kSearchScheduleHeadingBackground);
        _label = new ui::Label(ui::Rect(), contentView());
        _label->setFont(ui::Font::system(14));
        // Saved before show() can turn the text red, so that a reused heading can get its normal
        // colour back.
        _defaultColor = _label->textColor();
        UIViewBorders::addTopBorderWithHeight(contentView(), 0.5, kSearchScheduleLine);
        UIViewBorders::addBottomBorderWithHeight(contentView(), 0.5, kSearchScheduleLine);
    }
    void show(const QString &day, bool today)
    {
        _label->setText(day);
        // Both cases set a colour: a heading reused from today's group would otherwise stay red on
        // another day.
        _label->setTextColor(today ? SearchScheduleHelper::kTodayColor : _defaultColor);
    }
    ui::Label *label() const { return _label; }
    void layoutSubviews() override
    {
        ui::TableViewHeaderFooterView::layoutSubviews();
        const ui::Rect bounds = contentView()->bounds();
        // Centres a 24 high label with 15 free on either side; in a band 40 high it starts at (40
        // - 24) / 2 = 8.
        _label->setFrame(ui::Rect(15, (bounds.height() - 24) / 2, bounds.width() - 30, 24));
    }

private:
    ui::Label *_label = nullptr;
    ui::Color _defaultColor;
};

// The no-result row is only a message: a tap on it must reach nothing.
ui::TableViewCell *searchScheduleNoResultRow()
{
    auto *row = new SearchNodataCell();
    row->setNodataText(SearchScheduleHelper::kNoResultText);
    row->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    row->setUserInteractionEnabled(false);
    row->setBackgroundColor(ui::Color::clear());
    row->contentView()->setBackgroundColor(ui::Color::clear());
    return row;
}

}  // namespace

// The table is set here and not through the base constructor, which could not run this class's
// cell and heading registration.
SearchScheduleHelper::SearchScheduleHelper(ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(nullptr, parent)
{
    if (tableView)
        setTableView(tableView);
}

// The helper is created without a parent, so the caller has to see to its lifetime.
SearchScheduleHelper *SearchScheduleHelper::initWithTableView(ui::TableView *tableView)
{
    return new SearchScheduleHelper(tableView);
}

void SearchScheduleHelper::setTableView(ui::TableView *tableView)
{
    SearchBaseHeper::setTableView(tableView);
    if (!tableView)
        return;
    tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView->registerCell(ScheduleCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new ScheduleCell()); });
    // The factory returns the row fully set up, so a dequeued one needs no further work in
    // cellForRowAtIndexPath.
    tableView->registerCell(SearchNodataCell::kNibName, [] { return searchScheduleNoResultRow(); });
    tableView->registerHeaderFooter(kHeaderIdentifier,
        [] { return static_cast<ui::TableViewHeaderFooterView *>(new SearchScheduleHeading()); });
}

QString SearchScheduleHelper::todayString()
{
    sys::DateFormatter formatter;
    // Must match the format of the groups' "time", because the two are compared as plain text.
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd"));
    return formatter.stringFromDate(sys::Clock::now());
}

// Relies on the groups being in ascending day order, as it stops at the first match. With groups
// 2016-03-01, 2016-03-05 and 2016-03-09, today 2016-03-03 gives 1, while 2016-02-20 matches group
// 0 and 2016-03-10 matches none, so both give -1. A group without a "time" reads as empty text,
// which sorts before any date and is passed over.
int SearchScheduleHelper::scrollSectionFor(const QList<sys::Value> &groups, const QString &today)
{
    for (int i = 0; i < groups.size(); ++i) {
        // Days are "yyyy-MM-dd", so their text order is their calendar order.
        if (NSDictionaryJsonObject::stringValueForKey(
                groups.at(i), QStringLiteral("time"), QString(""))
            >= today)
            return i == 0 ? -1 : i;
    }
    return -1;
}

void SearchScheduleHelper::reloadWithSearchList(const QList<sys::Value> &list)
{
    SearchBaseHeper::reloadWithSearchList(list);
    ui::TableView *table = tableView();
    if (!table)
        return;
    // The reload comes first, so that the section scrolled to belongs to the new list.
    table->reloadData();
    const int section = scrollSectionFor(list, todayString());
    if (section > 0)
        table->scrollToRowAtIndexPath(
            ui::IndexPath{section, 0}, ui::TableView::ScrollPosition::Top, false);
}

sys::Value SearchScheduleHelper::lessonAt(const ui::IndexPath &ip) const
{
    // value() yields an empty value for a section out of range, which then has no lessons; a bad
    // row is caught below. Callers get an empty value in both cases.
    const sys::ArrayPtr lessons = NSDictionaryJsonObject::arrayValueForKey(
        searchList().value(ip.section), QStringLiteral("data"));
    if (!lessons || ip.row < 0 || ip.row >= lessons->count())
        return sys::Value();
    return lessons->at(ip.row);
}

int SearchScheduleHelper::numberOfSectionsInTableView(ui::TableView *)
{
    return searchList().isEmpty() ? 1 : int(searchList().size());
}

int SearchScheduleHelper::numberOfRowsInSection(ui::TableView *, int section)
{
    if (searchList().isEmpty())
        return 1;
    const sys::ArrayPtr lessons = NSDictionaryJsonObject::arrayValueForKey(
        searchList().value(section), QStringLiteral("data"));
    // A group without a "data" array keeps its heading but has no rows.
    return lessons ? int(lessons->count()) : 0;
}

ui::TableViewCell *SearchScheduleHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (searchList().isEmpty()) {
        ui::TableViewCell *cell
            = table->dequeueReusableCellWithIdentifier(SearchNodataCell::kNibName);
        return cell ? cell : searchScheduleNoResultRow();
    }
    auto *card = qobject_cast<ScheduleCell *>(
        table->dequeueReusableCellWithIdentifier(ScheduleCell::kNibName));
    if (!card)
        card = new ScheduleCell();
    card->setCellInfo(lessonAt(ip));
    return card;
}

double SearchScheduleHelper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return searchList().isEmpty() ? kNoResultHeight : kLessonRowHeight;
}

double SearchScheduleHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return searchList().isEmpty() ? 0 : kHeadingHeight;
}

ui::View *SearchScheduleHelper::viewForHeaderInSection(ui::TableView *table, int section)
{
    if (searchList().isEmpty())
        return nullptr;
    // SearchScheduleHeading declares no Q_OBJECT, which qobject_cast would need.
    auto *heading = dynamic_cast<SearchScheduleHeading *>(
        table->dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!heading)
        heading = new SearchScheduleHeading();
    const QString day = NSDictionaryJsonObject::stringValueForKey(
        searchList().value(section), QStringLiteral("time"), QString(""));
    heading->show(day, day == todayString());
    return heading;
}

void SearchScheduleHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (searchList().isEmpty())
        return;
    // The callback is held in a local copy, so it stays valid while it runs even if it sets
    // another one on this helper.
    if (const SelectedCallback callback = selectedCallback())
        callback(lessonAt(ip));
}
