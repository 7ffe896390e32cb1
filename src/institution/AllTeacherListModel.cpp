/*
 * Maps teacher records from server answers onto two models, through static field tables that pair
 * members with JSON keys. Both fields() methods build their table once, on the first call, and use
 * the same two transformers, one for ids as text and one for dates in seconds. listOfAnswer has
 * the entries of the "list" array decoded through the first table and gathers the usable ones in
 * order. The second model holds much the same data, but its records use other keys, so it needs a
 * table of its own.
 */
#include "institution/AllTeacherListModel.h"

#include "api/NSDictionaryModelArray.h"

sys::ValueTransformerPtr AllTeacherListModel::decimalTextTransformer()
{
    // Built once, on the first call, and shared by the fields of both tables; the lambda captures
    // nothing, so no state passes from one value to the next.
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // The integer 1024 becomes "1024". A double goes through qint64 first because
              // QString::number on the double itself keeps six significant digits and would write
              // 123456789 as "1.23457e+08".
              if (v.isInt())
                  return sys::Value(QString::number(v.toInt()));
              // A whole number sent as a double still reads without a fraction.
              if (v.isDouble())
                  return sys::Value(QString::number(qint64(v.toDouble())));
              // What is neither integer nor double passes unchanged instead of failing the decode.
              return v;
          });
    return t;
}

sys::ValueTransformerPtr AllTeacherListModel::millisecondsDateTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // Without a number there is no date to compute, so an empty value comes back rather
              // than an error.
              if (!v.isInt() && !v.isDouble())
                  return sys::Value();
              const qint64 milliseconds = v.isInt() ? v.toInt() : qint64(v.toDouble());
              // The integer division drops the part below a second: 1500000000999 gives
              // 1500000000.
              return sys::Value::date(double(milliseconds / 1000));
          });
    return t;
}

const sys::FieldTable &AllTeacherListModel::fields()
{
    using M = AllTeacherListModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("AllTeacherListModel"),
            {
                sys::field("teacherId", &M::teacherId)
                    .json("teacherId")
                    .transform(decimalTextTransformer()),
                sys::field("teacherNumber", &M::teacherNumber)
                    .json("teacherNumber")
                    .transform(decimalTextTransformer()),
                sys::field("name", &M::name).json("teacherName"),
                sys::field("mobile", &M::mobile).json("mobile"),
                sys::field("avatarUrl", &M::avatarUrl).json("avatar"),
                sys::field("summary", &M::summary).json("summary"),
                sys::field("homeUrl", &M::homeUrl).json("teacherHomepageUrl"),
                sys::field("editUrl", &M::editUrl).json("teacherUrl"),
                sys::field("courseNum", &M::courseNum).json("deliverCoursesCount"),
                sys::field("commentNum", &M::commentNum).json("commentCount"),
                sys::field("createDate", &M::createDate)
                    .asDate()
                    .json("createTime")
                    .transform(millisecondsDateTransformer()),
                sys::field("isRecommend", &M::isRecommend)
                    .json("isRecommend")
                    .transform(sys::ValueTransformer::booleanTransformer()),
            },
            {.declaresTransformers = true});
    return table;
}

QList<AllTeacherListModelPtr> AllTeacherListModel::listOfAnswer(const sys::Value &data)
{
    QList<AllTeacherListModelPtr> teachers;
    const sys::ArrayPtr models = NSDictionaryModelArray::arrayValueForKey<AllTeacherListModel>(
        data, QStringLiteral("list"));
    // The caller gets the same empty list for a missing array as for an array without entries.
    if (!models)
        return teachers;
    for (const sys::Value &model : models->items()) {
        // Entries that do not yield this model are skipped, so the result holds no null pointers
        // and can be shorter than the array.
        if (auto teacher = model.objectAs<AllTeacherListModel>())
            teachers << teacher;
    }
    return teachers;
}

const sys::FieldTable &RecommendTeacherListModel::fields()
{
    using M = RecommendTeacherListModel;
    using A = AllTeacherListModel;
    // In these records "user_id" identifies the teacher while "id" goes to deleteId; swapping the
    // two keys would mix up the ids. relateId names no JSON key.
    static const sys::FieldTable table = sys::FieldTable::of<M>(
        QStringLiteral("RecommendTeacherListModel"),
        {
            sys::field("teacherId", &M::teacherId)
                .json("user_id")
                .transform(A::decimalTextTransformer()),
            sys::field("deleteId", &M::deleteId).json("id").transform(A::decimalTextTransformer()),
            sys::field("name", &M::name).json("name"),
            sys::field("mobile", &M::mobile).json("mobile"),
            sys::field("avaterUrl", &M::avaterUrl).json("photo"),
            sys::field("homeUrl", &M::homeUrl).json("teacherHomepageUrl"),
            sys::field("editUrl", &M::editUrl).json("teacherUrl"),
            sys::field("courseNum", &M::courseNum).json("deliverCoursesCount"),
            sys::field("relateId", &M::relateId),
            sys::field("commentCount", &M::commentCount).json("commentCount"),
            sys::field("createDate", &M::createDate)
                .asDate()
                .json("createTime")
                .transform(A::millisecondsDateTransformer()),
        },
        {.declaresTransformers = true});
    return table;
}
