#include "courses/ClassCourseViewController.h"

#include "courses/CourseAllList.h"
#include "courses/CourseFilterViewController.h"

#include "kit/CustomActionSheet.h"

#include "ui/ImageView.h"

#include <cmath>

namespace {

QString classCourseFlag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

ClassCourseViewController::ClassCourseViewController(QObject *parent)
    : SortedCourseListViewController(parent)
{ }

ClassCourseViewController::~ClassCourseViewController()
{
    if (_filterSheet)
        _filterSheet->hiddenAnimate();
    delete _vcCourseFilter.data();
}

void ClassCourseViewController::viewDidLoad()
{
    SortedCourseListViewController::viewDidLoad();
    setTitle(kTitle);
    courseList()->setCourseType(QStringLiteral("2"));
    _startTime = addSortItem(kStartTimeTitle, kSortImage, [this] { startTimeSortAction(); });
    _enroll = addSortItem(kEnrollTitle, kSortImage, [this] { enrollSortAction(); });
    _remaining = addSortItem(kRemainingTitle, kSortImage, [this] { remainingPlacesSortAction(); });
    _filter = addSortItem(kFilterTitle, kFilterImage, [this] { filterAction(); });
}

void ClassCourseViewController::sorted()
{
    for (ui::ImageView *image : {_startTime.imageView, _enroll.imageView, _remaining.imageView}) {
        if (image)
            image->setImage(ui::Image::named(kSortImage));
    }
    reloadList();
}

void ClassCourseViewController::startTimeSortAction()
{
    _ascendOrderStartTime = !_ascendOrderStartTime;
    courseList()->setOrderBy(QStringLiteral("0"));
    courseList()->setOrder(classCourseFlag(_ascendOrderStartTime));
    sorted();
}

void ClassCourseViewController::enrollSortAction()
{
    courseList()->setOrderBy(QStringLiteral("1"));
    courseList()->setOrder(classCourseFlag(_ascendOrderEnroll));
    _ascendOrderEnroll = !_ascendOrderEnroll;
    sorted();
}

void ClassCourseViewController::remainingPlacesSortAction()
{
    courseList()->setOrderBy(QStringLiteral("2"));
    courseList()->setOrder(classCourseFlag(_ascendOrderRemainingPlaces));
    _ascendOrderRemainingPlaces = !_ascendOrderRemainingPlaces;
    sorted();
}

void ClassCourseViewController::filterAction()
{
    ui::TableView *table = tableView();
    if (!table || _filterSheet)
        return;
    if (!_vcCourseFilter) {
        // Kept for the life of the list, so its choices are there at the next opening.
        _vcCourseFilter = new CourseFilterViewController();
        QPointer<ClassCourseViewController> screen(this);
        _vcCourseFilter->setConfirmAction(
            [screen](const QString &status, const QString &subject, const QString &way) {
                if (screen)
                    screen->filterConfirmed(status, subject, way);
            });
    }
    ui::View *content = _vcCourseFilter->view();
    content->setFrame(table->frame());
    _filterSheet = CustomActionSheet::showAnimationWithActionView(
        content, qint64(std::floor(table->frame().height())), nullptr);
}

void ClassCourseViewController::filterConfirmed(
    const QString &status, const QString &subject, const QString &way)
{
    if (_filterSheet)
        _filterSheet->hiddenAnimate();
    if (status.isNull() && subject.isNull() && way.isNull())
        return;
    courseList()->setCourseStatus(status.isNull() ? QStringLiteral("0") : status);
    courseList()->setSubjectId(subject.isNull() ? QStringLiteral("0") : subject);
    courseList()->setLessonWay(way.isNull() ? QStringLiteral("0") : way);
    reloadList();
}
