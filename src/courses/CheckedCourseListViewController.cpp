/*
 * Turns the plain course list into one with check marks. The base class supplies the table and the
 * loaded data, this class dresses the cells and handles taps, and the subclass owns the checked
 * state through isCourseChecked and toggleCourse. The right button hands over to the subclass's
 * finishAction.
 */
#include "courses/CheckedCourseListViewController.h"

#include "courses/CourseAllList.h"
#include "courses/CourseCell.h"

#include "framework/ZQClassRegistry.h"

CheckedCourseListViewController::CheckedCourseListViewController(
    const QString &title, qint64 courseType, QObject *parent)
    : ZQListDataViewController(parent), _title(title), _courseType(courseType)
{
    // Registered under the name that listDataClassName returns. The test keeps a second screen of
    // this kind from registering the class again.
    if (!ZQClassRegistry::hasListData(CourseAllList::kClassName))
        ZQClassRegistry::registerListData(
            CourseAllList::kClassName, [] { return new CourseAllList(); });
}

QString CheckedCourseListViewController::listDataClassName() const
{
    return CourseAllList::kClassName;
}

QString CheckedCourseListViewController::courseId(const sys::Value &course)
{
    return course[QStringLiteral("id")].toString(QString(""));
}

CourseAllList *CheckedCourseListViewController::courseList()
{
    // Null when the list data is of another class, so callers test the result.
    return qobject_cast<CourseAllList *>(listData());
}

void CheckedCourseListViewController::viewDidLoad()
{
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(_title);
    setRightString([this](QObject *) { finishAction(); }, kDoneTitle);
    tableView()->registerCell(
        CourseCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new CourseCell()); });
    tableView()->setBackgroundColor(ui::Color::clear());
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The type is held as a number but handed to the list as text.
    if (CourseAllList *list = courseList())
        list->setCourseType(QString::number(_courseType));
}

ui::TableViewCell::SelectionStyle CheckedCourseListViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

double CheckedCourseListViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

double CheckedCourseListViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Rows shown without items, such as the empty-list and error rows, keep the base's height.
    if (listData()->status() != ZQListData::kStatusHasItems)
        return ZQListDataViewController::heightForRowAtIndexPath(table, ip);
    return kRowHeight;
}

ui::TableViewCell *CheckedCourseListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = ZQListDataViewController::cellForRowAtIndexPath(table, ip);
    auto *row = qobject_cast<CourseCell *>(cell);
    const sys::ArrayPtr list = listData()->list();
    // The base may return a cell that is not a course, and the row must lie within the list before
    // at() is used. Such cells go back unchanged.
    if (!row || listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= list->count())
        return cell;
    row->leftView()->setHidden(false);
    row->setLeftViewWidth(CourseCell::kSelectWidth);
    row->actionView()->setHidden(true);
    row->rightArrowImageView()->setHidden(true);
    // The mark is asked for anew whenever a cell is filled, so a reused cell does not carry over
    // another course's mark and a checked row keeps its own after scrolling.
    const bool checked = isCourseChecked(courseId(list->at(ip.row)));
    row->selectImageView()->setImage(ui::Image::named(checked ? kSelectedImage : kSelectImage));
    return cell;
}

void CheckedCourseListViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The empty-list and error rows show no course.
    const sys::ArrayPtr list = listData()->list();
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= list->count())
        return;
    const sys::Value course = list->at(ip.row);
    const QString id = courseId(course);
    // The state changes first and is then asked for again, so the mark shows what the subclass
    // recorded even if it declined the toggle.
    toggleCourse(id, course);
    // This is the table's own lookup, not the method above. It gives null for a row that is not on
    // screen, and the cast passes that null on, so only a visible cell is redrawn.
    if (auto *row = qobject_cast<CourseCell *>(table->cellForRowAtIndexPath(ip)))
        row->selectImageView()->setImage(
            ui::Image::named(isCourseChecked(id) ? kSelectedImage : kSelectImage));
}
