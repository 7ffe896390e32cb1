// Cache tool of the foundation module: measures and clears the app's temporary folder, whole or
// one named entry of it, off the main thread.
#pragma once

#include <QString>

#include <functional>

class QObject;

class ZQCFCacheManagerTool {
public:
    // On the background queue removes every direct entry of tmp, going on past failures; then
    // `success` (when given) on the main thread, dropped when `context` is gone.
    void clearCacheWithSuccess(QObject *context, std::function<void()> success) const;
    // The same for the one entry `dirName` of tmp. A name that is empty or leads out of tmp
    // removes nothing (and still completes).
    void clearCacheWithDir(
        const QString &dirName, QObject *context, std::function<void()> success) const;

    // Megabytes of tmp.
    double getCacheFileSize() const;
    void getCacheFileSize(QObject *context, std::function<void(double)> done) const;
};
