// The IM module's device id, kept in the standard user defaults.
#pragma once

#include <QString>

namespace NSUserDefaultsDevice {

inline const QString kDeviceKey = QStringLiteral("tessel-uuid");

// The stored id; when it is missing or empty a new random UUID (36 upper-case characters,
// 8-4-4-4-12) is stored and written to disk at once.
QString deviceString();

}  // namespace NSUserDefaultsDevice
