// "班课": the institution's class courses, sorted by start time, enrolment or remaining places,
// filtered by status, subject and way of teaching in a bottom sheet, searchable by name.
#pragma once

#include "courses/CourseFilterViewController.h"
#include "courses/SortedCourseListViewController.h"

#include "kit/CustomActionSheet.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class ClassCourseViewController : public SortedCourseListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ClassCourseViewController");
    static inline const QString kTitle = QStringLiteral("班课");
    static inline const QString kRemainingTitle = QStringLiteral("剩余名额");
    static inline const QString kFilterTitle = QStringLiteral("筛选");
    static inline const QString kFilterImage = QStringLiteral("ic_course_filter");

    explicit ClassCourseViewController(QObject *parent = nullptr);
    ~ClassCourseViewController() override;

    void startTimeSortAction();
    void enrollSortAction();
    void remainingPlacesSortAction();
    void filterAction();
    // The filter's confirmation: the sheet closes; any value given replaces all three.
    void filterConfirmed(const QString &status, const QString &subject, const QString &way);

    bool ascendOrderStartTime() const { return _ascendOrderStartTime; }
    bool ascendOrderEnroll() const { return _ascendOrderEnroll; }
    bool ascendOrderRemainingPlaces() const { return _ascendOrderRemainingPlaces; }
    CourseFilterViewController *vcCourseFilter() const { return _vcCourseFilter; }
    CustomActionSheet *filterSheet() const { return _filterSheet; }
    ui::View *startTimeView() const { return _startTime.view; }
    ui::View *enrollView() const { return _enroll.view; }
    ui::View *remainingPlacesView() const { return _remaining.view; }
    ui::View *filterView() const { return _filter.view; }
    ui::ImageView *startTimeSortImgView() const { return _startTime.imageView; }
    ui::ImageView *enrollSortImgView() const { return _enroll.imageView; }
    ui::ImageView *remainingPlacesSortImgView() const { return _remaining.imageView; }

protected:
    void viewDidLoad() override;
    bool endsSearchBeforeLeftAction() const override { return false; }
    void searchShown(bool shown) override;

private:
    void sorted();

    bool _ascendOrderStartTime = false;
    bool _ascendOrderEnroll = false;
    bool _ascendOrderRemainingPlaces = false;
    QPointer<CourseFilterViewController> _vcCourseFilter;
    QPointer<CustomActionSheet> _filterSheet;
    SortItem _startTime;
    SortItem _enroll;
    SortItem _remaining;
    SortItem _filter;
    // Status, subject and way of teaching while the search looks among all courses.
    struct Filter {
        QString status;
        QString subject;
        QString way;
    };
    std::optional<Filter> _filterBeforeSearch;
};
