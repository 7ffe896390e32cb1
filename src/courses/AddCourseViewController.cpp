/*
 * Keeps the checked courses in a dictionary and files them under the target category. The base
 * class draws the marks and handles taps, asking isCourseChecked and toggleCourse for the state,
 * and its right button ends in finishAction. Success pops the screen; an error leaves it open with
 * the checks intact, so the user can try again.
 */
#include "courses/AddCourseViewController.h"

#include "courses/CourseAllList.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewControllerHUD.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/NavigationController.h"

AddCourseViewController::AddCourseViewController(
    const QString &categoryId, qint64 courseType, QObject *parent)
    : CheckedCourseListViewController(kTitle, courseType, parent), _toCategoryId(categoryId)
{ }

AddCourseViewController *AddCourseViewController::initWithCategoryId(
    const QString &categoryId, qint64 courseType)
{
    return new AddCourseViewController(categoryId, courseType);
}

sys::DictionaryPtr AddCourseViewController::dicCourseSelected()
{
    // Created on first use, so the other methods go through this getter and not through the field.
    if (!_dicCourseSelected)
        _dicCourseSelected = sys::Dictionary::create(true);
    return _dicCourseSelected;
}

void AddCourseViewController::viewDidLoad()
{
    CheckedCourseListViewController::viewDidLoad();
    if (CourseAllList *list = courseList())
        list->setGroupId(QStringLiteral("-1"));
}

bool AddCourseViewController::isCourseChecked(const QString &id)
{
    return dicCourseSelected()->contains(id);
}

void AddCourseViewController::toggleCourse(const QString &id, const sys::Value &course)
{
    // Keyed by id, so a second tap on the same course undoes the first.
    if (dicCourseSelected()->contains(id))
        dicCourseSelected()->remove(id);
    else
        dicCourseSelected()->set(id, course);
}

void AddCourseViewController::finishAction()
{
    // The ids travel as one comma-joined text, for example "12,15" for two checked courses.
    APIInstitutionWrapper::relateCourses(
        dicCourseSelected()->keys().join(QLatin1Char(',')), _toCategoryId,
        QString::number(courseType()),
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
