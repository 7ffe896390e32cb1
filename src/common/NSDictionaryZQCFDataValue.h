// The foundation module's typed dictionary readers: a string or number converts, anything else
// (absent, null, another kind) gives the default; containers come back as frozen copies.
#pragma once

#include "sys/Value.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace NSDictionaryZQCFDataValue {

int ZQCF_intForKey(const sys::DictionaryPtr &d, const QString &key, int defaultValue = 0);
qint64 ZQCF_integerForKey(const sys::DictionaryPtr &d, const QString &key, qint64 defaultValue = 0);
qint64 ZQCF_longForKey(const sys::DictionaryPtr &d, const QString &key, qint64 defaultValue = 0);
qint64 ZQCF_longLongForKey(
    const sys::DictionaryPtr &d, const QString &key, qint64 defaultValue = 0);
float ZQCF_floatForKey(const sys::DictionaryPtr &d, const QString &key, float defaultValue = 0);
double ZQCF_doubleForKey(const sys::DictionaryPtr &d, const QString &key, double defaultValue = 0);
bool ZQCF_boolForKey(const sys::DictionaryPtr &d, const QString &key, bool defaultValue = false);

// A non-empty string as it is, a number's text, else the default (an empty string counts as
// absent here, unlike the app's readers).
QString ZQCF_stringForKey(const sys::DictionaryPtr &d, const QString &key,
    const QString &defaultValue = QStringLiteral(""));

sys::ArrayPtr ZQCF_arrayForKey(const sys::DictionaryPtr &d, const QString &key);
sys::DictionaryPtr ZQCF_dictionaryForKey(const sys::DictionaryPtr &d, const QString &key);

// A date value (seconds since 1970), else the default.
std::optional<double> ZQCF_dateForKey(const sys::DictionaryPtr &d, const QString &key,
    std::optional<double> defaultValue = std::nullopt);

// Dynamic values carry URLs as strings, never as a kind of their own, so a stored value is
// never a URL and the default is the answer.
QUrl ZQCF_urlForKey(const sys::DictionaryPtr &d, const QString &key, const QUrl &defaultValue = {});
// A URL made from a string value that is a valid URL, else the default.
QUrl ZQCF_urlForKeyFromUrlOrString(
    const sys::DictionaryPtr &d, const QString &key, const QUrl &defaultValue = {});

}  // namespace NSDictionaryZQCFDataValue
