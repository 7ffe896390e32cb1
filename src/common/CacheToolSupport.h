// Helpers the two cache tools share: logged removal and completion on the main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace cachetool {

inline constexpr const char *kLog = "common";
inline constexpr double kBytesPerMegabyte = 1048576.0;

// Removes a file or a whole folder and logs the outcome; true when nothing is left there.
bool removeLogged(const QString &path);

// Queues `fn` on the main thread from any thread; dropped there when the context that was
// given (hasContext) is gone by then.
void deliverOnMain(const QPointer<QObject> &context, bool hasContext, std::function<void()> fn);

}  // namespace cachetool
