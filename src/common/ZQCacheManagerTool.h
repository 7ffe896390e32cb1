// Cache tool of the common module: the recorded video and audio folders of tmp, the image
// loader's caches and the statistics-log folder, measured and cleared off the main thread.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

namespace sys {
class ImageLoader;
}

class ZQCacheManagerTool {
public:
    // `imageLoader` is the loader whose caches count as the app's (the shared one when null);
    // it must outlive the work this tool starts.
    explicit ZQCacheManagerTool(sys::ImageLoader *imageLoader = nullptr);

    // A file of tmp/Videos or tmp/Audios, the folder made with its parents when missing; a null
    // string when the name is empty or would lead out of the folder.
    QString getVideoFileSavePath(const QString &fileName) const;
    QString getAudioFileSavePath(const QString &fileName) const;

    // Remove the whole folder; true when it is gone afterwards (a missing folder counts).
    bool clearVideosFiles() const;
    bool clearAudioFiles() const;

    // On the background queue: the video and audio folders and the image loader's memory and
    // disk caches; then `success` (when given) on the main thread once all of it is done,
    // dropped when `context` is gone (null: no context).
    void clearCacheWithSuccess(QObject *context, std::function<void()> success) const;

    // Megabytes of the video and audio folders and the image loader's disk cache.
    double getCacheFileSize() const;
    // The same, measured on the background queue and handed to `done` on the main thread.
    void getCacheFileSize(QObject *context, std::function<void(double)> done) const;

    // Caches/LogStatisticsDir, made when missing.
    QString logStatisticsDirPath() const;
    // A null string for an empty name (and then no folder is made).
    QString getLogStatisticsWithFileName(const QString &fileName) const;

private:
    QPointer<sys::ImageLoader> _imageLoader;
};
