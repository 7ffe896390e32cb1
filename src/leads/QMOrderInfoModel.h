// One dispatched student order as the platform sends it: the pending card and the
// received-order card both show it, the call screen and the chat are opened from it.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QString>

#include <memory>

class QMOrderInfoModel;
using QMOrderInfoModelPtr = std::shared_ptr<QMOrderInfoModel>;

class QMOrderInfoModel : public sys::ModelOf<QMOrderInfoModel> {
public:
    // The image server's resize suffix: width, height (points) and the screen scale.
    static inline const QString kAvatarSizeSuffix
        = QStringLiteral("@1e_%ldw_%ldh_1c_0i_1o_90Q_%ldx.png");
    static constexpr double kAvatarSide = 45;
    static inline const QString kDefaultHeadImageName = QStringLiteral("ic_default_head.png");

    static const sys::FieldTable &fields();
    // JSON key of each field whose name differs from its key, and the keys mapped to
    // themselves ("number", "price", "useMobile").
    static const QList<QPair<QString, QString>> &modelCustomPropertyMapper();

    // One order from a JSON object: integers from numbers or decimal texts, texts from texts
    // or numbers; missing keys and nulls leave the field empty. Null for anything but an
    // object, or for an object whose values cannot be read.
    static QMOrderInfoModelPtr modelWithJson(const sys::Value &json);
    // One order per JSON object of the array, in order; other elements are skipped, and
    // anything but an array gives an empty list.
    static QList<QMOrderInfoModelPtr> getOrderListWithArray(const sys::Value &array);

    // The address the cards load the picture from: `url` with the resize suffix for
    // 45 x 45 points at `scale`, unless it already names a size ("@"); empty stays empty.
    static QString avatarUrlAtScale(const QString &url, double scale);
    // The same at the screen's scale.
    QString avatarLoadingUrl() const;

    // Field by field.
    QMOrderInfoModelPtr copyOrder() const { return copyAs<QMOrderInfoModel>(); }

    unsigned long long vipStatus = 0;
    QString vipUrl;
    qint64 disPatchID = 0;
    QString userName;
    qint64 number = 0;
    QString avatarUrl;
    QString phoneNumber;
    QString price;
    QString lessonTime;
    QString lessonAddress;
    QString lessonWay;
    QString orderDescription;
    qint64 orderStatus = 0;
    qint64 remainTime = 0;
    QString remindDesc;
    QString imPage;
    QString remindColor;
    QString subject;
    QString useMobile;
};
