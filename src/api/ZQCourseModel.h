// One class course as the institution API's class-course calls list it: its names, number,
// price, seats and sign-ups, class type, lesson way, enrolment and review states, and its
// picture, QR and detail addresses. The JSON keys are the field names ("pothoUrl" as spelt).
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ZQCourseModel : public sys::ModelOf<ZQCourseModel> {
public:
    static constexpr qint64 kClassTypeOneToOne = 11;
    static constexpr qint64 kLessonWayLive = 2;
    static constexpr qint64 kStatusUnderReview = 8;
    static constexpr qint64 kAuditRejected = 2;
    static inline const QString kTypeFormat = QStringLiteral("%@    |    %@");
    static inline const QString kPriceFormat = QStringLiteral("￥%@");

    static const sys::FieldTable &fields();
    // One record per element of a JSON array, in its order (elements that are not objects
    // give none); none for anything but an array.
    static std::optional<QList<std::shared_ptr<ZQCourseModel>>> initWithNSArrayDic(
        const sys::Value &json);

    // "正在招生", "暂停招生", ..., from `status` and, for status 8, `auditStatus`.
    [[nodiscard]] QString statusText() const;
    // Only a review that turned the class course down shows its state as a warning.
    [[nodiscard]] bool isStatusRejected() const;
    // "班课    |    直播课" and the like.
    [[nodiscard]] QString typeText() const;
    // The price with two decimals, rounded half away from zero; ￥0.00 when it holds no
    // exact amount.
    [[nodiscard]] QString priceText() const;

    QString className;
    QString courseName;
    QString courseNumber;
    QString definedNumber;
    QString price;
    qint64 planStudent = 0;
    qint64 studentCount = 0;
    qint64 classType = 0;
    qint64 lessonWay = 0;
    qint64 status = 0;
    qint64 auditStatus = 0;
    QString pothoUrl;
    QString courseQrCode;
    QString courseDetailUrl;
};

using ZQCourseModelPtr = std::shared_ptr<ZQCourseModel>;
