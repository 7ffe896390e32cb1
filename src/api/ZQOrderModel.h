// One order of the order-info API as the order search list keeps it, and that API's status
// codes with the texts the list shows for them (apart from the institution's service orders,
// whose codes mean other things).
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QString>

#include <memory>

class ZQOrderModel;
using ZQOrderModelPtr = std::shared_ptr<ZQOrderModel>;

class ZQOrderModel : public sys::ModelOf<ZQOrderModel> {
public:
    // Order-info status codes.
    static constexpr qint64 kStatusUnpaid = 0;
    static constexpr qint64 kStatusPaid = 1;
    static constexpr qint64 kStatusFailed = 2;
    static constexpr qint64 kStatusClosed = 3;
    static constexpr qint64 kStatusExpired = 4;
    static constexpr qint64 kStatusRefunded = 5;
    static constexpr qint64 kStatusRefundAsked = 6;
    static constexpr qint64 kStatusFinished = 20;
    // Course kinds and ways.
    static constexpr qint64 kCourseTypeOneToOne = 11;
    static constexpr qint64 kCourseTypeClass = 12;
    static constexpr qint64 kCourseWayLive = 2;

    static const sys::FieldTable &fields();

    // One record per readable object of a JSON array, in order; anything but an array gives
    // none.
    static QList<ZQOrderModelPtr> initWithNSArrayDic(const sys::Value &array);
    // The list's text of a status code; an unknown code reads as unpaid.
    static QString statusText(qint64 orderStatus);

    QString purchaseId;
    QString orderTimeStr;
    QString realIncome;
    QString className;
    QString courseName;
    QString coursePictureUrl;
    QString studentName;
    QString remark;
    qint64 courseType = 0;
    qint64 courseWay = 0;
    qint64 orderStatus = 0;
    qint64 buyCount = 0;
};
