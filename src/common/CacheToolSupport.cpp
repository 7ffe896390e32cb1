#include "common/CacheToolSupport.h"

#include "common/ZQFileManagerTool.h"

#include "sys/Dispatch.h"
#include "sys/Logger.h"

#include <QFileInfo>

namespace cachetool {

bool removeLogged(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    const bool removed = ZQFileManagerTool::deleteFile(info.fileName(), path);
    if (removed)
        sys::logInfo(kLog, "%@下文件删除成功", path);
    else
        sys::logError(kLog, "%@下文件删除失败:error:%@", path,
            QStringLiteral("not everything could be removed"));
    return removed;
}

void deliverOnMain(const QPointer<QObject> &context, bool hasContext, std::function<void()> fn)
{
    // The context is judged on the main thread, where it dies; reading it here would race.
    sys::dispatchMain(nullptr, [context, hasContext, fn] {
        if (!hasContext || context)
            fn();
    });
}

}  // namespace cachetool
