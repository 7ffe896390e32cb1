// Puts the app's state back to a fresh install between tests: pending file writes finished,
// singletons and defaults reset, stored object graphs cleaned up, and the app home's documents,
// library and temporary folders emptied. Header-only: the binaries that include it link the
// layers it names (sys, api), which the test support library does not.
#pragma once

#include "api/ObjectGraphStore.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

#include <QDir>

namespace testsupport {

inline void resetAppState()
{
    sys::FileWriteQueue::shared().drain();
    sys::Singletons::resetAll();
    sys::UserDefaults::resetForTesting();
    ObjectGraphStore::cleanUp();
    QDir(sys::AppHome::documents()).removeRecursively();
    QDir(sys::AppHome::library()).removeRecursively();
    QDir(sys::AppHome::tmp()).removeRecursively();
    QDir().mkpath(sys::AppHome::documents());
}

}  // namespace testsupport
