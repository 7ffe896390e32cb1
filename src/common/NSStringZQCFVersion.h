// The foundation module's comparison of dotted version texts ("1.10" is newer than "1.9").
#pragma once

#include <QString>

namespace NSStringZQCFVersion {

// -1 when `version` is older than `other`, 0 when they are the same version, 1 when newer.
// Missing parts count as 0, so "1.0" and "1.0.0" are the same version.
int ZQCF_compareToVersion(const QString &version, const QString &other);
bool ZQCF_isOlderThanVersion(const QString &version, const QString &other);
bool ZQCF_isNewerThanVersion(const QString &version, const QString &other);
bool ZQCF_isEqualToVersion(const QString &version, const QString &other);
bool ZQCF_isEqualOrOlderThanVersion(const QString &version, const QString &other);
bool ZQCF_isEqualOrNewerThanVersion(const QString &version, const QString &other);

}  // namespace NSStringZQCFVersion
