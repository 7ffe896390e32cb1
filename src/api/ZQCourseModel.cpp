/*
 * Pairs the fields of a course record with their JSON keys, builds records from a JSON array, and
 * turns the numeric codes and the price text into display texts. Each text is worked out from the
 * public fields on every call and nothing is cached, so a changed field shows at the next call.
 */
#include "api/ZQCourseModel.h"

#include "common/IMJSONAdapter.h"
#include "sys/Decimal.h"
#include "sys/Format.h"

const sys::FieldTable &ZQCourseModel::fields()
{
    using M = ZQCourseModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQCourseModel"),
        {
            sys::field("className", &M::className).json("className"),
            sys::field("courseName", &M::courseName).json("courseName"),
            sys::field("courseNumber", &M::courseNumber).json("courseNumber"),
            sys::field("definedNumber", &M::definedNumber).json("definedNumber"),
            sys::field("price", &M::price).json("price"),
            sys::field("planStudent", &M::planStudent).json("planStudent"),
            sys::field("studentCount", &M::studentCount).json("studentCount"),
            sys::field("classType", &M::classType).json("classType"),
            sys::field("lessonWay", &M::lessonWay).json("lessonWay"),
            sys::field("status", &M::status).json("status"),
            sys::field("auditStatus", &M::auditStatus).json("auditStatus"),
            sys::field("pothoUrl", &M::pothoUrl).json("pothoUrl"),
            sys::field("courseQrCode", &M::courseQrCode).json("courseQrCode"),
            sys::field("courseDetailUrl", &M::courseDetailUrl).json("courseDetailUrl"),
        });
    return table;
}

std::optional<QList<ZQCourseModelPtr>> ZQCourseModel::initWithNSArrayDic(const sys::Value &json)
{
    const sys::ArrayPtr array = json.array();
    // An empty array passes this test and gives an empty list, which a caller can tell from
    // nullopt.
    if (!array)
        return std::nullopt;
    QList<ZQCourseModelPtr> list;
    for (const sys::Value &item : array->items()) {
        if (!item.isDictionary())
            continue;
        // An element that yields no model is dropped, so positions in the list may not match those
        // in the array.
        if (ZQCourseModelPtr course = IMJSONAdapter::modelOfClass<ZQCourseModel>(item))
            list.append(course);
    }
    return list;
}

QString ZQCourseModel::statusText() const
{
    switch (status) {
    case 2:
        return QStringLiteral("正在招生");
    case 3:
        return QStringLiteral("暂停招生");
    case 4:
        return QStringLiteral("已报满");
    case 7:
        return QStringLiteral("已删除");
    case 14:
        return QStringLiteral("已下架");
    // Here the review state picks the text. An unlisted one, such as 1, gives a null text, while
    // an unlisted status, such as 5, falls to the outer default and reads 审核中.
    case kStatusUnderReview:
        switch (auditStatus) {
        case 0:
            return QStringLiteral("审核中");
        case kAuditRejected:
            return QStringLiteral("审核未通过");
        case 4:
            return QStringLiteral("编辑中");
        default:
            return QString();
        }
    default:
        return QStringLiteral("审核中");
    }
}

bool ZQCourseModel::isStatusRejected() const
{
    // Both are tested because auditStatus counts only under status 8: with status 2 and
    // auditStatus 2 the course still reads 正在招生.
    return status == kStatusUnderReview && auditStatus == kAuditRejected;
}

QString ZQCourseModel::typeText() const
{
    // Any code but the two named constants takes the second wording, so a record left at its zeros
    // reads as 班课 and 线下课.
    return sys::format(kTypeFormat,
        classType == kClassTypeOneToOne ? QStringLiteral("1对1") : QStringLiteral("班课"),
        lessonWay == kLessonWayLive ? QStringLiteral("直播课") : QStringLiteral("线下课"));
}

QString ZQCourseModel::priceText() const
{
    // The price stays text until here and is parsed as a decimal, so "12.5" shows as ￥12.50.
    const sys::Decimal amount = sys::Decimal::fromString(price).value_or(sys::Decimal());
    return sys::format(kPriceFormat, amount.toFixed(2));
}
