/*
 * Lists class courses with three sort buttons and a filter. Each sort handler writes "orderBy" and
 * "order" into the shared CourseAllList, marks its button and ends in sorted(), which reloads. The
 * filter handler opens a bottom sheet, and its choices come back through filterConfirmed, which
 * writes three more fields of the same list. A search sets those three fields aside and puts them
 * back when it ends.
 */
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
    // The sheet shows the filter controller's view, so it is dismissed before the controller is
    // deleted. The controller has no parent, which leaves its deletion to this destructor; it is
    // null if the filter was never opened.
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
    // The list starts in start-time order ("orderBy" "0").
    markActiveSort(_startTime);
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
    // Flipped before it is sent, unlike the other two sorts: the list already starts by start time
    // with order "0", so the first tap must send "1" to change anything. The next tap sends "0"
    // again.
    _ascendOrderStartTime = !_ascendOrderStartTime;
    courseList()->setOrderBy(QStringLiteral("0"));
    courseList()->setOrder(classCourseFlag(_ascendOrderStartTime));
    markActiveSort(_startTime);
    sorted();
}

void ClassCourseViewController::enrollSortAction()
{
    courseList()->setOrderBy(QStringLiteral("1"));
    // Sent first and flipped after, so the first tap asks for "0", the second for "1" and the
    // third for "0". Taps on the other sorts leave this direction as it is.
    courseList()->setOrder(classCourseFlag(_ascendOrderEnroll));
    _ascendOrderEnroll = !_ascendOrderEnroll;
    markActiveSort(_enroll);
    sorted();
}

void ClassCourseViewController::remainingPlacesSortAction()
{
    courseList()->setOrderBy(QStringLiteral("2"));
    courseList()->setOrder(classCourseFlag(_ascendOrderRemainingPlaces));
    _ascendOrderRemainingPlaces = !_ascendOrderRemainingPlaces;
    markActiveSort(_remaining);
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

void ClassCourseViewController::searchShown(bool shown)
{
    // A name is looked for among all the class courses: the filter, out of sight under the
    // search, would hide a course of another subject as if it did not exist. It is back when
    // the search ends.
    CourseAllList *list = courseList();
    if (shown) {
        _filterBeforeSearch = Filter{list->courseStatus(), list->subjectId(), list->lessonWay()};
        list->setCourseStatus(QStringLiteral("0"));
        list->setSubjectId(QStringLiteral("0"));
        list->setLessonWay(QStringLiteral("0"));
    } else if (_filterBeforeSearch) {
        list->setCourseStatus(_filterBeforeSearch->status);
        list->setSubjectId(_filterBeforeSearch->subject);
        list->setLessonWay(_filterBeforeSearch->way);
        // Dropped once restored, so a further call with `shown` false can't write an old filter
        // over a newer one.
        _filterBeforeSearch.reset();
    }
}

void ClassCourseViewController::filterConfirmed(
    const QString &status, const QString &subject, const QString &way)
{
    if (_filterSheet)
        _filterSheet->hiddenAnimate();
    // Three null strings mean nothing was chosen: the old filter stays and the list isn't
    // reloaded. Otherwise a null beside a given value becomes "0", so (null, "3", null) sets "0",
    // "3", "0" and clears an earlier status and way.
    if (status.isNull() && subject.isNull() && way.isNull())
        return;
    courseList()->setCourseStatus(status.isNull() ? QStringLiteral("0") : status);
    courseList()->setSubjectId(subject.isNull() ? QStringLiteral("0") : subject);
    courseList()->setLessonWay(way.isNull() ? QStringLiteral("0") : way);
    reloadList();
}
