// Folders and file names of the chat cache under the app's caches folder: sent and downloaded
// images and voice files, and the group-file folders.
#pragma once

#include <QString>

class ZQChatFileCacheManager {
public:
    ZQChatFileCacheManager() = delete;

    // Made on first use of the class: root, images and voice. The group-file folders are made
    // by their users.
    static QString chatRootPath();
    static QString chatImagesPath();
    static QString chatAudiosPath();
    static QString chatUploadFilePath();
    static QString chatDownloadFilePath();
    static QString chatGroupFilePath();

    // The folder joined with the name; null for a null or empty name.
    static QString imageCachePathWithName(const QString &name);
    static QString audioCachePathWithName(const QString &name);
    static QString uploadFileCachePathwithName(const QString &name);
    static QString downloadFileCacherPathWithName(const QString &name);
    static QString groupFileCachePathWithName(const QString &name);

    // "/<caches folder's name>/Chat/Images/<name>": what a message body stores as its `file`,
    // resolved against the Library folder.
    static QString imageCacheRelativePathWithName(const QString &name);
    static QString audioCacheRelativePathWithName(const QString &name);

    // New names, unique within the process and across seconds: "image_<ms>_<n>.jpg" and
    // "audio_<ms>_<n>.mp3", the milliseconds counted from 1 January 2001.
    static QString generateJpgImageName();
    static QString generateMp3AudioName();

    // True for a plain file name that could lie in one of the cache folders: not empty, no
    // path separator, not "." or "..". Names taken from received messages must pass it.
    static bool isCacheFileName(const QString &name);
    // The file of that name in the image or voice folder when the name passes isCacheFileName,
    // it exists and, links resolved, it still lies inside the chat cache; null otherwise.
    static QString existingImageFileWithName(const QString &name);
    static QString existingAudioFileWithName(const QString &name);

    // Makes the folder and its missing parents when nothing is at the path; failures are left
    // to the writer that needs it.
    static void createDir(const QString &path);
};
