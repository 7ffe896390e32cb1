/*
 * Checks where the chat cache puts its files, which names it gives out, and which names it agrees
 * to look up. Path builders are compared with strings made from the caches folder, so the tests
 * follow wherever that folder lies. The lookup test creates real files and a symbolic link there,
 * because a lookup answers for files that exist while the path builders answer for a bare name. A
 * null string is the refusal in both groups.
 */
#include "chat/core/ZQChatFileCacheManager.h"

#include "common/ZQCFFileManagerTool.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(ZQChatFileCacheManager, FoldersAndPaths)
{
    const QString caches = ZQCFFileManagerTool::cachesDir();
    EXPECT_EQ(ZQChatFileCacheManager::chatRootPath(), caches + "/Chat");
    EXPECT_EQ(ZQChatFileCacheManager::chatImagesPath(), caches + "/Chat/Images");
    EXPECT_EQ(ZQChatFileCacheManager::chatAudiosPath(), caches + "/Chat/Audio");
    EXPECT_TRUE(QFileInfo(caches + "/Chat/Images").isDir());
    EXPECT_TRUE(QFileInfo(caches + "/Chat/Audio").isDir());
    // The group-file folders are named but left to their users to make.
    EXPECT_EQ(ZQChatFileCacheManager::chatGroupFilePath(), caches + "/Chat/GroupFile");
    EXPECT_FALSE(QFileInfo::exists(caches + "/Chat/GroupFile"));
    EXPECT_EQ(ZQChatFileCacheManager::uploadFileCachePathwithName("a.doc"),
        caches + "/Chat/UploadFile/a.doc");
    EXPECT_EQ(ZQChatFileCacheManager::downloadFileCacherPathWithName("a.doc"),
        caches + "/Chat/DownloadFile/a.doc");

    EXPECT_EQ(
        ZQChatFileCacheManager::imageCachePathWithName("x.jpg"), caches + "/Chat/Images/x.jpg");
    // Without a name the answer is a null string, not the bare folder path, so a caller can't take
    // the folder for a file.
    EXPECT_TRUE(ZQChatFileCacheManager::imageCachePathWithName("").isNull());
    EXPECT_TRUE(ZQChatFileCacheManager::audioCachePathWithName(QString()).isNull());

    // The relative form starts at the caches folder's own name: were that folder called C, the
    // image would be "/C/Chat/Images/x.jpg".
    const QString cachesName = QFileInfo(caches).fileName();
    EXPECT_EQ(ZQChatFileCacheManager::imageCacheRelativePathWithName("x.jpg"),
        "/" + cachesName + "/Chat/Images/x.jpg");
    EXPECT_EQ(ZQChatFileCacheManager::audioCacheRelativePathWithName("y.mp3"),
        "/" + cachesName + "/Chat/Audio/y.mp3");
    // The relative form resolves against the Library folder, the caches folder's parent.
    EXPECT_EQ(QDir::cleanPath(QFileInfo(caches).path()
                  + ZQChatFileCacheManager::imageCacheRelativePathWithName("x.jpg")),
        ZQChatFileCacheManager::imageCachePathWithName("x.jpg"));
}

TEST(ZQChatFileCacheManager, GeneratedNamesNeverRepeat)
{
    QSet<QString> names;
    const QRegularExpression image("^image_\\d+_\\d+\\.jpg$");
    const QRegularExpression audio("^audio_\\d+_\\d+\\.mp3$");
    // Many in a row fall within one millisecond; each must still be new.
    for (int i = 0; i < 200; ++i) {
        const QString a = ZQChatFileCacheManager::generateJpgImageName();
        const QString b = ZQChatFileCacheManager::generateMp3AudioName();
        EXPECT_TRUE(image.match(a).hasMatch()) << a.toStdString();
        EXPECT_TRUE(audio.match(b).hasMatch()) << b.toStdString();
        names << a << b;
    }
    // 200 rounds add two names each, and a set drops duplicates, so one repeat would leave 399 or
    // fewer.
    EXPECT_EQ(names.size(), 400);
    EXPECT_TRUE(ZQChatFileCacheManager::isCacheFileName(*names.begin()));
}

TEST(ZQChatFileCacheManager, LookupsStayInsideTheCache)
{
    const QString name = ZQChatFileCacheManager::generateJpgImageName();
    QFile file(ZQChatFileCacheManager::imageCachePathWithName(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ZQChatFileCacheManager::existingImageFileWithName(name), file.fileName());
    // The file was made in the image folder, so the same name finds nothing among the audio files.
    EXPECT_TRUE(ZQChatFileCacheManager::existingAudioFileWithName(name).isNull());

    // Refused are the empty name, the two dot entries, a step to the parent, an absolute path and
    // a name with a backslash.
    for (const QString bad : {"", ".", "..", "../Audio/x.mp3", "/etc/passwd", "a\\b"})
        EXPECT_FALSE(ZQChatFileCacheManager::isCacheFileName(bad)) << bad.toStdString();

    // A link inside the cache that leads out of it is not handed out.
    const QString outside = ZQCFFileManagerTool::docDir() + "/secret.jpg";
    QDir().mkpath(ZQCFFileManagerTool::docDir());
    QFile secret(outside);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    const QString link = ZQChatFileCacheManager::imageCachePathWithName("link.jpg");
    // QFile::link does not overwrite, so a link left by an interrupted run would make the next
    // line fail.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));
    EXPECT_TRUE(ZQChatFileCacheManager::existingImageFileWithName("link.jpg").isNull());
    QFile::remove(link);
}
