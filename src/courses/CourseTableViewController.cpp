/*
 * Shows a fixed menu in a plain table, driven entirely by the list in rows(). The index path's row
 * selects the entry for the cell's look, the analytics label and the screen to push, so the order
 * of that list ties the methods together. Row 0 stays in the data and is suppressed in two places,
 * by a zero height and by hiding its cell.
 */
#include "courses/CourseTableViewController.h"

#include "framework/NSObjectzqlabel.h"
#include "framework/ZQAnalyticsHelper.h"
#include "shell/ViewControllerManager.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

CourseTableViewController::CourseTableViewController(QObject *parent) : BaseViewController(parent)
{ }

const QList<CourseTableViewController::Row> &CourseTableViewController::rows()
{
    // Position matters here: the height and display methods suppress whatever stands at index 0,
    // so an entry inserted in front would vanish and the micro-course row would appear.
    static const QList<Row> menu = {
        {QStringLiteral("微课"), QStringLiteral("ic_course_micro"),
            QStringLiteral("MicroCourseViewController")},
        {QStringLiteral("班课"), QStringLiteral("ic_course_class"),
            QStringLiteral("ClassCourseViewController")},
        {QStringLiteral("分类"), QStringLiteral("ic_course_category"),
            QStringLiteral("CourseCategoryViewController")},
        {QStringLiteral("推荐"), QStringLiteral("ic_course_recommend"),
            QStringLiteral("CourseRecommendViewController")},
    };
    return menu;
}

void CourseTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    auto *table = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
    table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    table->setBackgroundColor(ui::Color::clear());
    table->setDataSource(this);
    table->setDelegate(this);
    // The table is created with the root view as its parent; this guarded pointer only refers to
    // it.
    _tableView = table;
}

int CourseTableViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(rows().size());
}

ui::TableViewCell *CourseTableViewController::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    // Four fixed rows: a new cell each time, as nothing is worth reusing.
    auto *cell
        = new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("default"));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(ui::Font::system(15));
    // value() yields a Row with empty strings for an index out of range, where at() would require
    // a valid one.
    const Row row = rows().value(ip.row);
    cell->imageView()->setImage(ui::Image::named(row.image));
    cell->textLabel()->setText(row.title);
    // The label is attached to the cell so that didSelectRowAtIndexPath can read it back for the
    // analytics event.
    NSObjectzqlabel::setZqlabel(cell, row.title);
    return cell;
}

double CourseTableViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    // Row 0 takes no space yet keeps its index, so the first visible entry is row 1, at 55 high.
    return ip.row == 0 ? 0 : kRowHeight;
}

void CourseTableViewController::willDisplayCell(
    ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &ip)
{
    // The micro-course row stays hidden for every account, white-listed or not (the table
    // shows each cell it places, so this is the last word).
    cell->setHidden(ip.row == 0);
}

double CourseTableViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

double CourseTableViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 0;
}

void CourseTableViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.row < 0 || ip.row >= rows().size())
        return;
    // The title stands in as the label when the table returns no cell for the row.
    QString label = rows().at(ip.row).title;
    if (ui::TableViewCell *cell = table->cellForRowAtIndexPath(ip))
        label = NSObjectzqlabel::zqlabel(cell);
    // The event goes out before the navigation check, so a tap is reported even if no screen can
    // be pushed.
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyKechengguanliClick, label);
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    nav->pushViewController(ViewControllerManager::makeScreen(rows().at(ip.row).screen), true);
}
