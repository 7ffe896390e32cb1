// Helpers the platform's IM service's socket and REST sides share: envelopes, their scripted
// corruptions and the reading of request parameters.
#pragma once

#include "server/im/IMServer.h"

#include <QStringList>

namespace platformserver::imwire {

// {"code", "msg", "data", "ts"}; data left out when nil.
sys::Value envelope(qint64 code, const QString &msg, const sys::Value &data = {});
sys::Value ok(const sys::Value &data = sys::Dictionary::create());
sys::Value refused(const QString &msg);
bool isSuccess(const sys::Value &envelope);
// The envelope as a scripted fault wants it written (MissingCode, ExtraKey, TextPayload).
sys::Value corrupted(const sys::Value &envelope, IMFault::Kind kind);
QByteArray jsonText(const sys::Value &value);

// A socket request's parameter text ("auth_token=t&body=%E4%BD%A0") as pairs: each value
// percent-decoded, but those the client writes as they are (the token, the sign and a pull's
// ids); a key without "=" gets an empty value.
std::map<QString, QString> decodeParams(const QString &text);
bool has(const std::map<QString, QString> &params, const QString &key);
QString text(const std::map<QString, QString> &params, const QString &key);
// The parameter as a 64-bit integer; `fallback` when absent or not a number.
qint64 number(const std::map<QString, QString> &params, const QString &key, qint64 fallback = 0);
// "1,2,3," as numbers.
std::vector<qint64> idList(const QString &text);

}  // namespace platformserver::imwire
