#include "courses/SelCourseViewController.h"

#include "courses/CourseAllList.h"
#include "courses/CourseBaseViewController.h"
#include "courses/CourseCell.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQClassRegistry.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Format.h"
#include "ui/NavigationController.h"

namespace {

QString selCourseId(const sys::Value &course)
{
    return course[QStringLiteral("id")].toString(QString(""));
}

}  // namespace

SelCourseViewController::SelCourseViewController(
    const sys::DictionaryPtr &selected, qint64 courseType, QObject *parent)
    : ZQListDataViewController(parent),
      _dicCourseSelected(selected ? selected : sys::Dictionary::create(true)),
      _dicCourseSelect(sys::Dictionary::create(true)),
      _courseType(courseType)
{
    if (!ZQClassRegistry::hasListData(CourseAllList::kClassName))
        ZQClassRegistry::registerListData(
            CourseAllList::kClassName, [] { return new CourseAllList(); });
}

SelCourseViewController *SelCourseViewController::initWithSelectedCourseDic(
    const sys::DictionaryPtr &selected, qint64 courseType)
{
    return new SelCourseViewController(selected, courseType);
}

QString SelCourseViewController::listDataClassName() const
{
    return CourseAllList::kClassName;
}

void SelCourseViewController::viewDidLoad()
{
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    setRightString([this](QObject *) { finishAction(); }, kDoneTitle);
    _recommendMaxCount = CourseBaseViewController::recommendMaxCount();
    tableView()->registerCell(
        CourseCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new CourseCell()); });
    tableView()->setBackgroundColor(ui::Color::clear());
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    if (auto *list = qobject_cast<CourseAllList *>(listData()))
        list->setCourseType(QString::number(_courseType));
}

ui::TableViewCell::SelectionStyle SelCourseViewController::cellSelectionStyle(const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

void SelCourseViewController::finishLoading()
{
    const sys::ArrayPtr list = listData()->list();
    bool removed = false;
    for (const QString &id : _dicCourseSelected->keys()) {
        for (qint64 i = 0; i < list->count(); ++i) {
            if (selCourseId(list->at(i)) == id) {
                list->removeAt(i);
                removed = true;
                break;
            }
        }
    }
    if (!removed)
        return;
    // A page of only recommended courses leaves nothing to pick.
    if (list->count() == 0 && listData()->status() == ZQListData::kStatusHasItems)
        listData()->setStatus(ZQListData::kStatusEmpty);
    if (ui::TableView *table = tableView())
        table->reloadData();
}

double SelCourseViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

double SelCourseViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (listData()->status() != ZQListData::kStatusHasItems)
        return ZQListDataViewController::heightForRowAtIndexPath(table, ip);
    return kRowHeight;
}

ui::TableViewCell *SelCourseViewController::cellForRowAtIndexPath(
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
    const bool picked = _dicCourseSelect->contains(selCourseId(list->at(ip.row)));
    row->selectImageView()->setImage(ui::Image::named(picked ? kSelectedImage : kSelectImage));
    return cell;
}

void SelCourseViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The empty-list row takes no picks.
    const sys::ArrayPtr list = listData()->list();
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= list->count())
        return;
    const sys::Value course = list->at(ip.row);
    const QString id = selCourseId(course);
    auto *row = qobject_cast<CourseCell *>(table->cellForRowAtIndexPath(ip));
    if (_dicCourseSelect->contains(id)) {
        _dicCourseSelect->remove(id);
        _pickedIds.removeAll(id);
        if (row)
            row->selectImageView()->setImage(ui::Image::named(kSelectImage));
        return;
    }
    if (_dicCourseSelect->count() + _dicCourseSelected->count() >= _recommendMaxCount) {
        UIViewControllerHUD::showHint(
            this, sys::format(kLimitFormat, _recommendMaxCount), kHintYOffset);
        return;
    }
    _dicCourseSelect->set(id, course);
    _pickedIds << id;
    if (row)
        row->selectImageView()->setImage(ui::Image::named(kSelectedImage));
}

void SelCourseViewController::finishAction()
{
    QPointer<SelCourseViewController> screen(this);
    APIInstitutionWrapper::addRecommendCourseWithCourseIds(
        _pickedIds.join(QLatin1Char(',')), QString::number(_courseType),
        [screen](const HTTPRequestPtr &, const sys::Value &) {
            if (!screen)
                return;
            UIViewControllerHUD::showHint(screen, kAddedText, kHintYOffset);
            if (ui::NavigationController *nav = screen->navigationController())
                nav->popViewController(true);
        },
        [screen](const HTTPRequestPtr &, const sys::Error &error) {
            if (screen)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), screen->view());
        },
        this);
}
