#include "sys/Module.h"

#include "sys/Logger.h"

#include <QLibrary>

namespace sys {

QFunctionPointer moduleEntry(const char *path, const char *name)
{
    // Never unloaded: what it made may live as long as the process.
    QLibrary module(QString::fromUtf8(path));
    const QFunctionPointer entry = module.resolve(name);
    if (!entry)
        logError("sys", "the module %@ could not be loaded: %@", QString::fromUtf8(path),
            module.errorString());
    return entry;
}

}  // namespace sys
