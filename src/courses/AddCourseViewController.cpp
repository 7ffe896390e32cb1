#include "courses/AddCourseViewController.h"

#include "courses/CourseAllList.h"
#include "courses/CourseCell.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQClassRegistry.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/NavigationController.h"

namespace {

QString addCourseId(const sys::Value &course)
{
    return course[QStringLiteral("id")].toString(QString(""));
}

}  // namespace

AddCourseViewController::AddCourseViewController(
    const QString &categoryId, qint64 courseType, QObject *parent)
    : ZQListDataViewController(parent), _toCategoryId(categoryId), _toCourseType(courseType)
{
    if (!ZQClassRegistry::hasListData(CourseAllList::kClassName))
        ZQClassRegistry::registerListData(
            CourseAllList::kClassName, [] { return new CourseAllList(); });
}

AddCourseViewController *AddCourseViewController::initWithCategoryId(
    const QString &categoryId, qint64 courseType)
{
    return new AddCourseViewController(categoryId, courseType);
}

QString AddCourseViewController::listDataClassName() const
{
    return CourseAllList::kClassName;
}

sys::DictionaryPtr AddCourseViewController::dicCourseSelected()
{
    if (!_dicCourseSelected)
        _dicCourseSelected = sys::Dictionary::create(true);
    return _dicCourseSelected;
}

void AddCourseViewController::viewDidLoad()
{
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    setRightString([this](QObject *) { finishAction(); }, kDoneTitle);
    tableView()->registerCell(
        CourseCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new CourseCell()); });
    tableView()->setBackgroundColor(ui::Color::clear());
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    if (auto *list = qobject_cast<CourseAllList *>(listData())) {
        list->setGroupId(QStringLiteral("-1"));
        list->setCourseType(QString::number(_toCourseType));
    }
}

ui::TableViewCell::SelectionStyle AddCourseViewController::cellSelectionStyle(const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

double AddCourseViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

double AddCourseViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (listData()->status() != ZQListData::kStatusHasItems)
        return ZQListDataViewController::heightForRowAtIndexPath(table, ip);
    return kRowHeight;
}

ui::TableViewCell *AddCourseViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = ZQListDataViewController::cellForRowAtIndexPath(table, ip);
    auto *row = qobject_cast<CourseCell *>(cell);
    const sys::ArrayPtr list = listData()->list();
    if (!row || listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= list->count())
        return cell;
    row->leftView()->setHidden(false);
    row->setLeftViewWidth(CourseCell::kSelectWidth);
    row->actionView()->setHidden(true);
    row->rightArrowImageView()->setHidden(true);
    row->setNeedsLayout();
    const bool checked = dicCourseSelected()->contains(addCourseId(list->at(ip.row)));
    row->selectImageView()->setImage(ui::Image::named(checked ? kSelectedImage : kSelectImage));
    return cell;
}

void AddCourseViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The empty-list and error rows show no course.
    const sys::ArrayPtr list = listData()->list();
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= list->count())
        return;
    const sys::Value course = list->at(ip.row);
    const QString id = addCourseId(course);
    auto *row = qobject_cast<CourseCell *>(table->cellForRowAtIndexPath(ip));
    const bool checked = dicCourseSelected()->contains(id);
    if (checked)
        dicCourseSelected()->remove(id);
    else
        dicCourseSelected()->set(id, course);
    if (row)
        row->selectImageView()->setImage(ui::Image::named(checked ? kSelectImage : kSelectedImage));
}

void AddCourseViewController::finishAction()
{
    APIInstitutionWrapper::relateCourses(
        dicCourseSelected()->keys().join(QLatin1Char(',')), _toCategoryId,
        QString::number(_toCourseType),
        [this](const HTTPRequestPtr &, const sys::Value &) {
            UIViewControllerHUD::showHint(this, kAddedHint, kHintYOffset);
            if (ui::NavigationController *nav = navigationController())
                nav->popViewController(true);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}
