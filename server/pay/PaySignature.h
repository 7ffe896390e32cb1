// The payment API's request signature as the payment host checks it: over the request's path
// (without its first "/") as "pay_url", every form field as sent, the pay token and the
// payment application key.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace platformserver {

// The sorted "key#percent-encoded value" pairs joined by ",", "pay_url" among them.
QString payValuesText(const QString &path, const QList<QPair<QString, QString>> &fields);
// md5hex(md5hex("token=" + pay token + ",values=" + values text) + "," + key).
QString paySignature(const QString &path, const QList<QPair<QString, QString>> &fields,
    const QString &payToken, const QString &appKey);

}  // namespace platformserver
