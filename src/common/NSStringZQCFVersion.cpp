/*
 * Compares dotted versions part by part as numbers; the five yes-or-no functions all rest on
 * ZQCF_compareToVersion.
 */
#include "common/NSStringZQCFVersion.h"

#include "common/ValueReading.h"

#include <QStringList>

namespace NSStringZQCFVersion {

int ZQCF_compareToVersion(const QString &version, const QString &other)
{
    if (version == other)
        return 0;
    const QStringList a = version.split(u'.');
    const QStringList b = other.split(u'.');
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Only leading digits count, so "2b" reads as 2 and a part without digits as 0.
        const qint64 x = i < a.size() ? ValueReading::leadingInt64(a.at(i)) : 0;
        const qint64 y = i < b.size() ? ValueReading::leadingInt64(b.at(i)) : 0;
        // The first differing part decides: for "1.10" and "1.9" the 1s tie, then 10 against 9
        // gives 1.
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool ZQCF_isOlderThanVersion(const QString &version, const QString &other)
{
    // Relies on the result being exactly -1, 0 or 1, so the comparison must not return other
    // values.
    return ZQCF_compareToVersion(version, other) == -1;
}

bool ZQCF_isNewerThanVersion(const QString &version, const QString &other)
{
    return ZQCF_compareToVersion(version, other) == 1;
}

bool ZQCF_isEqualToVersion(const QString &version, const QString &other)
{
    return ZQCF_compareToVersion(version, other) == 0;
}

bool ZQCF_isEqualOrOlderThanVersion(const QString &version, const QString &other)
{
    return ZQCF_compareToVersion(version, other) != 1;
}

bool ZQCF_isEqualOrNewerThanVersion(const QString &version, const QString &other)
{
    return ZQCF_compareToVersion(version, other) != -1;
}

}  // namespace NSStringZQCFVersion
