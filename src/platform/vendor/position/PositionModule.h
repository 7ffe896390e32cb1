// Qt Positioning's default source in a module of its own, loaded when the device's place is first
// asked for (sys/Module.h): the start maps no positioning library.
#pragma once

#include <functional>

class QObject;

namespace vendor::positionmodule {

// What the source reports, on the thread it was made on: a position (valid false when the
// source answered without a usable place) or an error (denied: the system refused access).
struct Callbacks {
    std::function<void(bool valid, double latitude, double longitude)> position;
    std::function<void(int error, bool denied)> error;
};

// Makes the system's default source as a child of `parent`, reporting through `callbacks`;
// null when the system has none. Its updates start and stop through its slots "startUpdates"
// and "stopUpdates".
using Create = QObject *(*)(QObject *parent, const Callbacks &callbacks);
inline constexpr const char *kEntryPointName = "orbiloCreatePositionSource";

}  // namespace vendor::positionmodule
