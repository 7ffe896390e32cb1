/*
 * Lets the user tick courses that are not yet recommended and sends the ticked ids in one request.
 * Each loaded list is first stripped of the courses already recommended. Picks are held twice and
 * must change together: a dictionary answers whether a course is checked, and a string list keeps
 * the order for the request. On success the screen pops itself; on failure it stays with its picks
 * intact.
 */
#include "courses/SelCourseViewController.h"

#include "courses/CourseBaseViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewControllerHUD.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Format.h"
#include "ui/NavigationController.h"

SelCourseViewController::SelCourseViewController(
    const sys::DictionaryPtr &selected, qint64 courseType, QObject *parent)
    : CheckedCourseListViewController(kTitle, courseType, parent),
      _dicCourseSelected(selected ? selected : sys::Dictionary::create(true)),
      _dicCourseSelect(sys::Dictionary::create(true))
{ }

SelCourseViewController *SelCourseViewController::initWithSelectedCourseDic(
    const sys::DictionaryPtr &selected, qint64 courseType)
{
    return new SelCourseViewController(selected, courseType);
}

void SelCourseViewController::viewDidLoad()
{
    CheckedCourseListViewController::viewDidLoad();
    // Until this is read the limit is 0, which would refuse a pick.
    _recommendMaxCount = CourseBaseViewController::recommendMaxCount();
}

void SelCourseViewController::finishLoading()
{
    // This is the list data's own array, so removals change what the table shows. The inner loop
    // stops after a removal, since the later indexes have shifted.
    const sys::ArrayPtr list = listData()->list();
    bool removed = false;
    for (const QString &id : _dicCourseSelected->keys()) {
        for (qint64 i = 0; i < list->count(); ++i) {
            if (courseId(list->at(i)) == id) {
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

bool SelCourseViewController::isCourseChecked(const QString &id)
{
    return _dicCourseSelect->contains(id);
}

void SelCourseViewController::toggleCourse(const QString &id, const sys::Value &course)
{
    // Unpicking comes before the limit check, so a pick can still be taken back when the limit is
    // reached.
    if (_dicCourseSelect->contains(id)) {
        _dicCourseSelect->remove(id);
        _pickedIds.removeAll(id);
        return;
    }
    // Courses already recommended count towards the limit. With a limit of 6, 4 recommended and 1
    // picked, 5 >= 6 is false and the pick is taken; the next one meets 6 >= 6 and is refused.
    if (_dicCourseSelect->count() + _dicCourseSelected->count() >= _recommendMaxCount) {
        UIViewControllerHUD::showHint(
            this, sys::format(kLimitFormat, _recommendMaxCount), kHintYOffset);
        return;
    }
    _dicCourseSelect->set(id, course);
    _pickedIds << id;
}

void SelCourseViewController::finishAction()
{
    // The answer may come after the screen has gone, so both blocks test this pointer first.
    QPointer<SelCourseViewController> screen(this);
    APIInstitutionWrapper::addRecommendCourseWithCourseIds(
        _pickedIds.join(QLatin1Char(',')), QString::number(courseType()),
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
