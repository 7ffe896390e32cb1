// The institution's course categories ("groups"): listed in their own order, with or without the
// number of courses in each, created, renamed, deleted, reordered, and courses filed under one.
// A course keeps its category in its own "groupId" and "groupName", as the course lists read it.
#include "server/core/PlatformServer.h"

#include <QSet>

#include <algorithm>

namespace platformserver {

namespace {

// Answers the signed-in routes under /app/course/group/, working on two record sets: the
// categories and the courses filed under them. A course holds a copy of its category's id and
// name, so renaming or deleting a category also rewrites its courses through courseCategoryRefile.
// Both list handlers read through courseCategoriesOrdered and share one reply shape, while the
// handlers that write check their input first and save afterwards. Positions decide the order;
// adding continues after the highest one and reordering numbers them afresh from 1.
const QString kCategories = QStringLiteral("course_categories");
const QString kCategoryCourses = QStringLiteral("courses");
// The same limit the app holds its name field to.
constexpr qsizetype kCategoryNameMax = 20;
const QString kCategoryTaken = QStringLiteral("该分类名称已存在");
const QString kCategoryMissing = QStringLiteral("分类不存在");
const QString kCategoryBadParams = QStringLiteral("参数错误");

// The categories in their order (position, then age).
std::vector<sys::DictionaryPtr> courseCategoriesOrdered(const InstitutionData &data)
{
    std::vector<sys::DictionaryPtr> rows = data.recordsAfter(kCategories);
    // The sort has to be stable: categories with equal positions stay in the order recordsAfter
    // returned them.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a->value("position").toInt() < b->value("position").toInt();
    });
    return rows;
}

// Both lists come whole on their first page; a later page is empty.
ApiReply courseCategoryListReply(const ApiRequest &r, const sys::ArrayPtr &rows)
{
    // total_number counts the full list even on a later page, where the list itself is empty;
    // has_more is 0 on page 1 already, since nothing is held back.
    const qint64 page = r.page("next_cursor");
    return ApiReply::ok(sys::Dictionary::create({
        {"list", page == 1 ? rows : sys::Array::create()},
        {"has_more", 0},
        {"next_cursor", page + 1},
        {"total_number", rows->count()},
    }));
}

// A name as stored: trimmed; an error message when it cannot be one, or is another category's.
std::optional<QString> courseCategoryNameProblem(
    const InstitutionData &data, const QString &name, qint64 self)
{
    // Callers trim before calling, so a name of spaces only arrives here empty and is refused.
    if (name.isEmpty())
        return QStringLiteral("请输入分类名称");
    // QString::size() counts UTF-16 units: twenty common Chinese characters fit, but an emoji
    // outside the basic plane uses two of the twenty.
    if (name.size() > kCategoryNameMax)
        return QStringLiteral("分类名称最多%1个字符").arg(kCategoryNameMax);
    for (const sys::DictionaryPtr &category : data.recordsAfter(kCategories)) {
        // Skipping self lets a category be saved again under its own name. The comparison is
        // case-sensitive, so "Math" and "math" can both exist.
        if (category->value("id").toInt() != self
            && category->value("name").toString(QString("")) == name)
            return kCategoryTaken;
    }
    return std::nullopt;
}

// Every course filed under the category takes its new name, or leaves it (id 0) when it goes.
void courseCategoryRefile(
    const InstitutionData &data, qint64 from, qint64 to, const QString &toName)
{
    // A rename passes the same id as from and to, so only groupName changes; a deletion passes 0
    // and an empty name. Courses in other categories are not written at all.
    for (const sys::DictionaryPtr &course : data.recordsAfter(kCategoryCourses)) {
        if (course->value("groupId").toInt() != from)
            continue;
        const sys::DictionaryPtr changed = course->mutableCopy();
        changed->set(QStringLiteral("groupId"), to);
        changed->set(QStringLiteral("groupName"), toName);
        data.saveRecord(kCategoryCourses, changed->value("id").toInt(), changed);
    }
}

// Counts all courses in one pass, then looks each category up, instead of scanning the courses
// once per category. Courses with groupId 0 are counted under key 0, which no row reads, and a
// category without courses gets 0 from the lookup default.
ApiReply courseCategoryCourses(const ApiRequest &r)
{
    QHash<qint64, qint64> counts;
    for (const sys::DictionaryPtr &course : r.data.recordsAfter(kCategoryCourses))
        counts[course->value("groupId").toInt()] += 1;
    const sys::ArrayPtr rows = sys::Array::create();
    for (const sys::DictionaryPtr &category : courseCategoriesOrdered(r.data)) {
        const qint64 id = category->value("id").toInt();
        rows->append(sys::Value(sys::Dictionary::create({
            {"groupId", id},
            {"groupName", category->value("name").toString(QString(""))},
            {"courseNum", counts.value(id, 0)},
        })));
    }
    return courseCategoryListReply(r, rows);
}

ApiReply courseCategoryList(const ApiRequest &r)
{
    const sys::ArrayPtr rows = sys::Array::create();
    for (const sys::DictionaryPtr &category : courseCategoriesOrdered(r.data)) {
        rows->append(sys::Value(sys::Dictionary::create({
            {"id", category->value("id").toInt()},
            {"name", category->value("name").toString(QString(""))},
        })));
    }
    return courseCategoryListReply(r, rows);
}

// Puts the new category last. The reply gives id and name under both pairs of keys,
// groupId/groupName as in courseCategoryCourses and id/name as in courseCategoryList.
ApiReply courseCategoryAdd(const ApiRequest &r)
{
    const QString name = r.text("name").trimmed();
    // Self is 0 because the category has no id yet, so the name is compared with every existing
    // one.
    if (const auto problem = courseCategoryNameProblem(r.data, name, 0))
        return ApiReply::error(kCodeBadRequest, *problem);
    // Takes the highest position rather than the number of rows, because deletions leave gaps:
    // with positions 1, 2 and 5 the new category gets 6, where counting would give 4 and place it
    // before the last. The first category gets 1.
    qint64 last = 0;
    for (const sys::DictionaryPtr &category : r.data.recordsAfter(kCategories))
        last = std::max(last, category->value("position").toInt());
    const qint64 id = r.data.addRecord(
        kCategories, sys::Dictionary::create({{"name", name}, {"position", last + 1}}));
    return ApiReply::ok(sys::Dictionary::create({
        {"groupId", id},
        {"groupName", name},
        {"id", id},
        {"name", name},
    }));
}

ApiReply courseCategoryEdit(const ApiRequest &r)
{
    const qint64 id = r.integer("groupId", 0);
    const sys::DictionaryPtr category = id > 0 ? r.data.record(kCategories, id) : nullptr;
    if (!category)
        return ApiReply::error(kCodeNotFound, kCategoryMissing);
    const QString name = r.text("name").trimmed();
    if (const auto problem = courseCategoryNameProblem(r.data, name, id))
        return ApiReply::error(kCodeBadRequest, *problem);
    const sys::DictionaryPtr changed = category->mutableCopy();
    changed->set(QStringLiteral("name"), name);
    r.data.saveRecord(kCategories, id, changed);
    // The courses carry their own copy of the name, so without this step they would go on showing
    // the old one.
    courseCategoryRefile(r.data, id, id, name);
    return ApiReply::ok();
}

ApiReply courseCategoryDel(const ApiRequest &r)
{
    const qint64 id = r.integer("groupId", 0);
    if (id <= 0 || !r.data.record(kCategories, id))
        return ApiReply::error(kCodeNotFound, kCategoryMissing);
    r.data.removeRecord(kCategories, id);
    // Leaves the courses in the same state as courseCategoryRelate with group 0; otherwise they
    // would keep pointing at a category that is gone.
    courseCategoryRefile(r.data, id, 0, QString(""));
    return ApiReply::ok();
}

// The category ids in their new order; categories left out keep their places after them.
ApiReply courseCategoryOrder(const ApiRequest &r)
{
    const auto ids = decimalIds(r.text("groupIds"));
    // The set drops repeats, so ids 3, 1, 3 give two entries against three and are refused. A
    // repeated id would put one category in the order twice.
    if (!ids || QSet<qint64>(ids->begin(), ids->end()).size() != ids->size())
        return ApiReply::error(kCodeBadRequest, kCategoryBadParams);
    const std::vector<sys::DictionaryPtr> rows = courseCategoriesOrdered(r.data);
    std::vector<sys::DictionaryPtr> ordered;
    for (const qint64 id : *ids) {
        const auto found = std::find_if(rows.begin(), rows.end(),
            [id](const auto &row) { return row->value("id").toInt() == id; });
        if (found == rows.end())
            return ApiReply::error(kCodeNotFound, kCategoryMissing);
        ordered.push_back(*found);
    }
    // Appends what the request did not name, in its former order. With categories 1, 2, 3, 4 and
    // the ids 3 and 1, the result is 3, 1, 2, 4.
    for (const sys::DictionaryPtr &row : rows) {
        if (std::find(ordered.begin(), ordered.end(), row) == ordered.end())
            ordered.push_back(row);
    }
    // Every category is saved with a new position from 1 upwards, which also closes gaps and
    // separates equal positions.
    qint64 position = 0;
    for (const sys::DictionaryPtr &row : ordered) {
        const sys::DictionaryPtr changed = row->mutableCopy();
        changed->set(QStringLiteral("position"), ++position);
        r.data.saveRecord(kCategories, changed->value("id").toInt(), changed);
    }
    return ApiReply::ok();
}

// Files the courses under the category ("0" takes them out of any). Every course must be the
// institution's and, when a type is named, of that type; nothing changes otherwise. No course
// ids change nothing.
ApiReply courseCategoryRelate(const ApiRequest &r)
{
    // The fallback is -1 and not 0, because 0 is a real request to take courses out of their
    // category; -1 ends in the parameter error below.
    const qint64 groupId = r.integer("groupId", -1);
    QString groupName("");
    if (groupId > 0) {
        const sys::DictionaryPtr category = r.data.record(kCategories, groupId);
        if (!category)
            return ApiReply::error(kCodeNotFound, kCategoryMissing);
        groupName = category->value("name").toString(QString(""));
    } else if (groupId != 0) {
        return ApiReply::error(kCodeBadRequest, kCategoryBadParams);
    }
    const QString idsText = r.text("courseIds");
    if (idsText.isEmpty())
        return ApiReply::ok();
    const auto ids = decimalIds(idsText);
    if (!ids)
        return ApiReply::error(kCodeBadRequest, kCategoryBadParams);
    const QString typeText = r.text("courseType");
    // Here -1 means that no type is checked. The fallback for a type that was sent is -2, so that
    // it is still compared with each course rather than switching the check off.
    const qint64 type = typeText.isEmpty() ? -1 : r.integer("courseType", -2);
    // Courses are collected and checked in full before the first save, so a bad third id leaves
    // the first two courses as they were.
    std::vector<sys::DictionaryPtr> courses;
    for (const qint64 id : *ids) {
        const sys::DictionaryPtr course = r.data.record(kCategoryCourses, id);
        if (!course)
            return ApiReply::error(kCodeNotFound, QStringLiteral("课程不存在"));
        if (type != -1 && course->value("courseType").toInt() != type)
            return ApiReply::error(kCodeBadRequest, kCategoryBadParams);
        courses.push_back(course);
    }
    for (const sys::DictionaryPtr &course : courses) {
        const sys::DictionaryPtr changed = course->mutableCopy();
        changed->set(QStringLiteral("groupId"), groupId);
        changed->set(QStringLiteral("groupName"), groupName);
        r.data.saveRecord(kCategoryCourses, changed->value("id").toInt(), changed);
    }
    return ApiReply::ok();
}

}  // namespace

// Handlers that write are wrapped in inOneTransaction, since one request may save a category and
// many courses; the two that only read are registered directly.
void registerCourseCategoryRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/course/group/add.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseCategoryAdd(r); }));
    server.route(QStringLiteral("/app/course/group/courses.do"), A::SignedIn,
        [](ApiRequest &r) { return courseCategoryCourses(r); });
    server.route(QStringLiteral("/app/course/group/del.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseCategoryDel(r); }));
    server.route(QStringLiteral("/app/course/group/edit.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseCategoryEdit(r); }));
    server.route(QStringLiteral("/app/course/group/list.do"), A::SignedIn,
        [](ApiRequest &r) { return courseCategoryList(r); });
    server.route(QStringLiteral("/app/course/group/order.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseCategoryOrder(r); }));
    server.route(QStringLiteral("/app/course/group/relate.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return courseCategoryRelate(r); }));
}

}  // namespace platformserver
