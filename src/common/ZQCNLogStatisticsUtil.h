// Writer of the request log: appends record lines to "tmpLog.txt" in Caches and rolls the file
// into the folder of files to upload when it grows past 2.5 MiB or was begun on another day.
#pragma once

#include <QString>

#include <optional>

class ZQCNLogStatisticsModel;

namespace sys {
template <class T> class Singleton;
}

class ZQCNLogStatisticsUtil {
public:
    static constexpr const char *kCurrentFileName = "tmpLog.txt";
    static constexpr const char *kRolledFileDateFormat = "yyyy-MM-ddHH:mm:ssSSS";
    static constexpr const char *kRolledFileExtension = "txt";
    static constexpr double kRollSizeMiB = 2.5;
    // A file larger than this when it is rolled is dropped, not uploaded.
    static constexpr double kMaxUploadSizeMiB = 3;

    static ZQCNLogStatisticsUtil *sharedInstance();

    // Main thread. True when the record's line is kept: in the current file, or in the rolled
    // file it went into. False when it could not be written, or when the file it was written
    // to was dropped for its size.
    bool writeLogWithModel(const ZQCNLogStatisticsModel &model);
    QString currentWritePath() const;
    // The rolled file's name for the present moment, in the device's time zone.
    QString txtFileNameFromCurrentDate() const;
    // Copies the file into the upload folder, asks the uploader to look at the folder and
    // deletes the file. False when it is empty or missing, too large (then deleted) or the copy
    // failed (then kept).
    bool copyToUploadWithSourcePath(const QString &sourcePath);

    // When this process created the current file; none until it does.
    std::optional<double> date() const { return _date; }

private:
    friend class sys::Singleton<ZQCNLogStatisticsUtil>;
    ZQCNLogStatisticsUtil() = default;

    std::optional<double> _date;
};
