// Paths of the app's cache files: in Documents, in a folder per signed-in person, in the
// temporary folder and in the audio cache. Names that could leave their folder are hashed.
#pragma once

#include <QString>

class ZQUserAccount;

class ZQFileManager {
public:
    static constexpr const char *kAudioCacheFolder = "AudioCache";

    // Creates Documents/name with its missing parents; true on success. A name that is not a
    // relative path inside Documents is refused.
    static bool createDocumentFolder(const QString &name);
    // Documents/name; null for a null name.
    static QString getCacheFilePath(const QString &name);
    // Removes Documents/name; failures are ignored.
    static void deleteCacheFile(const QString &name);
    // Common::curAccount.
    static ZQUserAccount *mAccount();
    // <person folder of the current account>/name, the folder created; null for a null name.
    static QString getAccountCacheFilePath(const QString &name);
    // <person folder of the account>/name, the folder created; null for a null name or account.
    static QString getCacheFilePath(const QString &name, ZQUserAccount *account);
    // tmp/name; null for a null or empty name.
    static QString getTemFilePath(const QString &name);
    // Documents/AudioCache/name, the folder created; null for a null name.
    static QString getAudioCacheFilePath(const QString &name);

    // The name itself when it is a plain file name; else a stable digest of it, so that texts
    // holding "/", "\", "..", a NUL or too many bytes never reach outside the folder.
    static QString safeFileName(const QString &name);
    // Documents/<person id>.
    static QString personFolder(qint64 personId);
};
