#include "api/ZQDocumentsPathCString.h"

#include "sys/AppHome.h"

#include <QDir>

#include <cstring>

const char *ZQDocumentsPathCString()
{
    // A function-local static is filled once even when first called from several threads.
    static const char *const path = [] {
        QString folder = QDir::cleanPath(sys::AppHome::documents());
        QDir().mkpath(folder);
        const QByteArray utf8 = folder.toUtf8();
        char *buffer = new char[size_t(utf8.size()) + 1];
        std::memcpy(buffer, utf8.constData(), size_t(utf8.size()) + 1);
        return buffer;
    }();
    return path;
}
