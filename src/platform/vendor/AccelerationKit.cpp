#include "vendor/AccelerationKit.h"

namespace vendor {

AccelerationKit &AccelerationKit::shared()
{
    static AccelerationKit kit;
    return kit;
}

void AccelerationKit::start()
{
    _running = true;
    _calls.append(QStringLiteral("start"));
}

void AccelerationKit::reactivate()
{
    _calls.append(QStringLiteral("reactivate"));
}

void AccelerationKit::stop()
{
    _running = false;
    _calls.append(QStringLiteral("stop"));
}

void AccelerationKit::reset()
{
    *this = AccelerationKit();
}

}  // namespace vendor
