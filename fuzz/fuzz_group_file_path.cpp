// The local names of group files: a server file's `file_url` and `file_type` become the
// download target and the kept copy. Whatever the server sends, both lie directly in their own
// folder and end in an extension of 1 to 10 letters or digits.
#include "chat/core/ZQChatFileCacheManager.h"
#include "contacts/GroupFileLocalCache.h"
#include "fuzz/FuzzSupport.h"
#include "im/core/GroupDetail.h"
#include "sys/AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Held for the whole run (the leak checker counts an object only a lost local pointed to).
QTemporaryDir *g_groupFileHome = nullptr;

void checkInside(const QString &path, const QString &folder)
{
    static const QRegularExpression name(QStringLiteral("^[0-9a-f]{32}\\.[A-Za-z0-9]{1,10}$"));
    FUZZ_CHECK(!path.isEmpty());
    FUZZ_CHECK(QFileInfo(path).absolutePath() == QDir::cleanPath(folder));
    FUZZ_CHECK(name.match(QFileInfo(path).fileName()).hasMatch());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    g_groupFileHome = new QTemporaryDir;
    FUZZ_CHECK(g_groupFileHome->isValid());
    sys::AppHome::setRoot(g_groupFileHome->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The URL, a zero byte, then the type.
    const QByteArray input = fuzzsupport::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    GroupFile file;
    file.file_url = QString::fromUtf8(split < 0 ? input : input.left(split));
    file.file_type
        = split < 0 ? QString() : fuzzsupport::rawUtf16(data + split + 1, size - split - 1);
    checkInside(GroupFileLocalCache::downloadTargetPath(file),
        ZQChatFileCacheManager::chatDownloadFilePath());
    checkInside(
        GroupFileLocalCache::keptCopyPath(file), ZQChatFileCacheManager::chatGroupFilePath());
    const QString ext = GroupFileLocalCache::safeExtension(file.file_type);
    FUZZ_CHECK(ext == file.file_type || ext == GroupFileLocalCache::kFallbackExtension);
    return 0;
}
