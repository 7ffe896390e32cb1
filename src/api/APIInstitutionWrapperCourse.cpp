// Course, schedule and teacher endpoints of the institution catalogue.
#include "api/APIInstitutionWrapper.h"
#include "api/APIParameters.h"

using namespace APIParameters;

// Like the other operations here, takes the blocks by value and moves them on. They are empty or
// unspecified afterwards, so nothing after the POSTHttp call may use them.
void APIInstitutionWrapper::addCourseCategoryWithCategoryName(
    const QString &categoryName, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The id that POSTHttp returns is dropped, which leaves the context as the caller's only means
    // of cancelling.
    POSTHttp("app/course/group/add.do", sys::Dictionary::create({{"name", text(categoryName)}}),
        std::move(success), std::move(failure), context);
}

// Sends the id under "groupId": what the method names call a category is a group in the server's
// paths and keys.
void APIInstitutionWrapper::editCourseCategoryWithCategoryId(const QString &categoryId,
    const QString &categoryName, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/course/group/edit.do",
        sys::Dictionary::create({{"groupId", text(categoryId)}, {"name", text(categoryName)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::delCourseCategoryWithId(
    const QString &categoryId, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/course/group/del.do", sys::Dictionary::create({{"groupId", text(categoryId)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::relateCourses(const QString &courseIds, const QString &toCategory,
    const QString &toCourseType, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Only the target is named; the group that the courses belong to now is not part of the
    // request.
    POSTHttp("app/course/group/relate.do",
        sys::Dictionary::create({{"groupId", text(toCategory)}, {"courseType", text(toCourseType)},
            {"courseIds", text(courseIds)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::sortCategoryWithIds(
    const QString &groupIds, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The key is the plural "groupIds", unlike the "groupId" of edit and delete, and the whole
    // sequence goes out as one value.
    POSTHttp("app/course/group/order.do", sys::Dictionary::create({{"groupIds", text(groupIds)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getShareInfoByCourseId(const QString &courseId,
    const QString &courseType, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/course/share.do",
        sys::Dictionary::create({{"courseId", text(courseId)}, {"courseType", text(courseType)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getShareInfoByCourseNumber(
    const QString &courseNumber, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Belongs to the "appClassCourse" paths, which identify a course by "courseNumber"; the
    // "app/course" paths above use "courseId" and "courseType".
    POSTHttp("appClassCourse/shareCourse.do",
        sys::Dictionary::create({{"courseNumber", text(courseNumber)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::addRecommendCourseWithCourseIds(const QString &courseIds,
    const QString &courseType, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/course/recommend/add.do",
        sys::Dictionary::create({{"courseIds", text(courseIds)}, {"courseType", text(courseType)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::delRecommendCourseWithRecommendId(
    const QString &recommendIds, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Expects the ids of the recommendations, not the "courseIds" that were sent when they were
    // added.
    POSTHttp("app/course/recommend/del.do",
        sys::Dictionary::create({{"recommendIds", text(recommendIds)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::sortRecommendCourseWithIds(
    const QString &recommendIds, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/course/recommend/order.do",
        sys::Dictionary::create({{"recommendIds", text(recommendIds)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::addRecommendTeacherWithTeacherIds(
    const QString &teacherIds, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Sends no type beside the ids, unlike the matching request for courses.
    POSTHttp("app/teacher/recommend/add.do",
        sys::Dictionary::create({{"teacherIds", text(teacherIds)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::delRecommendTeacherWithTeacherIds(
    const QString &teacherIds, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/teacher/recommend/del.do",
        sys::Dictionary::create({{"teacherIds", text(teacherIds)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::sortRecommendTeacherWithTeacherIds(
    const QString &teacherIds, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("app/teacher/recommend/order.do",
        sys::Dictionary::create({{"teacherIds", text(teacherIds)}}), std::move(success),
        std::move(failure), context);
}

// Four integers come first, in the order page, status, size, class type. The dictionary lists the
// class type before the size, which is harmless because the keys carry the meaning.
void APIInstitutionWrapper::netWorkSearchCourseListWithpageNum(qint64 pageNum, qint64 queryStatus,
    qint64 pageSize, qint64 classType, const QString &content, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    // All four numbers are sent whatever their value. netWorkSearchOrderListWithpageNum leaves out
    // its "all" values, but here a class type of 0 goes out as a parameter.
    auto p = sys::Dictionary::create(
        {{"pageNum", integer(pageNum)}, {"queryStatus", integer(queryStatus)},
            {"classType", integer(classType)}, {"pageSize", integer(pageSize)}});
    // Tests for null and not for empty. QString() gives a request with four parameters, while an
    // emptied search field holding "" gives five, with an empty "content".
    if (!content.isNull())
        p->set("content", content);
    // The search text has to be in the dictionary by now, because this call hands it over for
    // sending.
    POSTHttp("appClassCourse/search.do", p, std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkDeleteCourseWithCourseNumber(
    const QString &courseNumber, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    POSTHttp("appClassCourse/deleteClassCourse.do",
        sys::Dictionary::create({{"courseNumber", text(courseNumber)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::netWorkResumeCourseWithCourseNumber(
    const QString &courseNumber, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The server's names are the other way round: resuming is "suspendEnrolling".
    POSTHttp("appClassCourse/suspendEnrolling.do",
        sys::Dictionary::create({{"courseNumber", text(courseNumber)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::netWorkSuspendCourseWithCourseNumber(
    const QString &courseNumber, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // "suspendEnrolled" does the suspending; "suspendEnrolling" above resumes. Making the two
    // paths match the method names would reverse both actions.
    POSTHttp("appClassCourse/suspendEnrolled.do",
        sys::Dictionary::create({{"courseNumber", text(courseNumber)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::netWorkEditCourseStudentNumberWithCourseNumber(
    const QString &courseNumber, qint64 editNumber, APISuccessBlock success,
    APIFailureBlock failure, QObject *context)
{
    // The number is sent as given, with no range check here, so a limit has to be applied by the
    // caller or the server.
    POSTHttp("appClassCourse/editCourseStuNum.do",
        sys::Dictionary::create(
            {{"courseNumber", text(courseNumber)}, {"editNumber", integer(editNumber)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::netWorkCourseStudentNumberListWithCourseNumber(
    const QString &courseNumber, qint64 pageNum, APISuccessBlock success, APIFailureBlock failure,
    QObject *context)
{
    POSTHttp("appClassCourse/getSignedList.do",
        sys::Dictionary::create(
            {{"courseNumber", text(courseNumber)}, {"pageNum", integer(pageNum)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getDateListHaveLessonsInYear(const QString &year, const QString &month,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // Year and month go out as separate strings exactly as the caller formats them; nothing here
    // adds a leading zero to a month such as "3".
    POSTHttp("app/lesson/mark.do",
        sys::Dictionary::create({{"year", text(year)}, {"month", text(month)}}), std::move(success),
        std::move(failure), context);
}

void APIInstitutionWrapper::getLessonListIn(const QString &time, const QString &searchStr,
    APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The search text is sent under "query" in every case. It has no null test like the one for
    // "content" in the course search.
    POSTHttp("app/lesson/search.do",
        sys::Dictionary::create({{"time", text(time)}, {"query", text(searchStr)}}),
        std::move(success), std::move(failure), context);
}

void APIInstitutionWrapper::getLessonListInDay(
    const QString &time, APISuccessBlock success, APIFailureBlock failure, QObject *context)
{
    // The cursor is the fixed text "1", not a number, so each call asks for the same starting
    // point and callers pass only the time.
    POSTHttp("app/lesson/list.do",
        sys::Dictionary::create({{"time", text(time)}, {"next_cursor", "1"}}), std::move(success),
        std::move(failure), context);
}
