// Measures and clears the app's caches for the settings screen: folder sizes and entry-by-entry
// removal through the common file tool (which never removes anything outside the app home),
// and the app's own cache figure and clearing over the same things.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class CustomURLCache;
namespace sys {
class ImageLoader;
}

class ZQClearCacheTool {
public:
    ZQClearCacheTool() = delete;

    // Megabytes (2^20 bytes) of every item below the folder at any depth, files and folders
    // alike; 0 when the folder is missing or cannot be measured.
    static float getCacheSizeWithFilePath(const QString &path);
    // Bytes of the item; 0 when nothing is there.
    static qint64 fileSizeAtPath(const QString &path);
    // Removes the folder's direct entries in listing order and stops at the first one that
    // cannot be removed (false). True when all went, also for an empty or unlistable folder.
    // The folder itself stays.
    static bool clearCacheWithFilePath(const QString &path);

    // What the app counts as its cache, measured and cleared alike: the temporary folder, the
    // image loader's disk cache, the URL cache's stored answers and the log files no log sink
    // is writing. Stores that stay open (the URL cache's database, the image cache's folder,
    // the current log file) are emptied through their owners, never deleted under them.
    struct AppCaches {
        QString tmpFolder;
        QString logsFolder;
        sys::ImageLoader *imageLoader = nullptr;
        CustomURLCache *urlCache = nullptr;  // none installed: nothing to count or clear
        QStringList openLogFiles;
    };
    // The app's own: tmp, Caches/Logs, the shared image loader, the installed URL cache and the
    // files the logger's file sinks are writing now.
    static AppCaches appCaches();

    static QStringList closedLogFiles(const AppCaches &caches);
    static qint64 appCacheBytes(const AppCaches &caches);
    // The text of the settings row: "%.2fM" of appCacheBytes.
    static QString appCacheSizeText(const AppCaches &caches);
    // Clears everything counted above; `done` runs on the main thread once the image loader's
    // disk cache, cleared on its own queue, is empty too (dropped when `context` is gone).
    static void clearAppCaches(
        const AppCaches &caches, QObject *context, std::function<void()> done);
};
