// File tool of the common module: the app's standard folders and small file operations on full
// paths; the foundation module's twin is ZQCFFileManagerTool.
#pragma once

#include <QString>
#include <QStringList>

class ZQFileManagerTool {
public:
    static QString homeDir();
    // Not created: the app keeps nothing there.
    static QString appDir();
    static QString docDir();
    static QString libraryDir();
    // Library + "/Preference" (singular), not the defaults' own folder.
    static QString libPrefDir();
    static QString cachesDir();
    // Ends with a separator.
    static QString tmpDir();

    // The name arguments of these four are not used; the path is the whole target.
    static bool isFileExisted(const QString &name, const QString &path);
    // True when the empty file was made; false when something exists there or making it failed.
    static bool createFile(const QString &name, const QString &path);
    // Makes every missing level; false when something exists there or making it failed.
    static bool createDirectory(const QString &name, const QString &path);
    // Removes a file, a link or a whole folder; false when nothing is there, when the path lies
    // outside the app home or when the removal failed.
    static bool deleteFile(const QString &name, const QString &path);

    // `path` joined with `name`; a null string when the name is empty or would lead outside
    // `path` (".." components), so a name from outside never picks another folder.
    static QString getFile(const QString &name, const QString &path);

    // Full paths of the folder's direct entries in the order the file system lists them; empty
    // for an empty path, a missing folder or a listing that fails (which is logged).
    static QStringList filePathsWithDirPath(const QString &dirPath);
    // Removes every direct entry, going on past failures; true when none is left behind (a
    // missing folder has none), false for an empty path or when any removal failed.
    static bool deleteFilesWithDirPath(const QString &dirPath);

    // A resource of the app bundle; a null string when absent.
    static QString pathForBundleResource(
        const QString &name, const QString &type, const QString &directory);
    QString pathForBundleResource(const QString &name, const QString &type) const;

    // Megabytes of every entry below the folder at any depth, folders' own entries included;
    // 0 when it does not exist. Links are counted as links, never followed.
    static float folderSizeAtPath(const QString &folderPath);
    // Bytes of the item itself (a link's own size); 0 when nothing is there.
    static qint64 fileSizeAtPath(const QString &filePath);
};
