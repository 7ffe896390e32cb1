/*
 * Reads an id from the user defaults and, when there is none, creates and stores one, so that
 * later calls answer the same text.
 */
#include "im/core/NSUserDefaultsDevice.h"

#include "sys/UserDefaults.h"

#include <QUuid>

namespace NSUserDefaultsDevice {

QString deviceString()
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    QString device = defaults.stringForKey(kDeviceKey);
    if (device.isEmpty()) {
        device = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        defaults.setValue(kDeviceKey, device);
        defaults.synchronize();
    }
    return device;
}

}  // namespace NSUserDefaultsDevice
