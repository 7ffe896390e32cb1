/*
 * Runs the static file operations of ZQFileManagerTool against real files and checks the result on
 * disk with Qt's own classes. The fixture gives each test an empty folder below the app home, and
 * tests fill it through writeFile and path before calling the tool. That place matters, because
 * deletion is refused for targets outside the home; such targets are built in a QTemporaryDir
 * instead. The logger and the bundle resource path are shared by the whole process, so a test that
 * changes them has to put them back.
 */
#include "common/ZQCFFileManagerTool.h"
#include "common/ZQFileManagerTool.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fresh folder inside the app home for each test.
class FileManagerToolTest : public ::testing::Test {
protected:
    // Clears leftovers of an aborted earlier run before creating the folder. If mkpath fails, the
    // fatal assertion makes gtest skip the test body, so no test works on a missing folder.
    void SetUp() override
    {
        _dir = sys::AppHome::documents() + QStringLiteral("/filetool-")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(_dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(_dir));
    }
    void TearDown() override { QDir(_dir).removeRecursively(); }

    // Needs an existing parent folder and truncates a file that is already there. The QFile closes
    // on return, so the full size is on disk for the caller's checks. A failed ASSERT leaves just
    // this helper, not the calling test.
    static void writeFile(const QString &path, qint64 bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    // Plain joining without cleaning, so ".." parts reach the tool as written.
    QString path(const QString &rel) const { return _dir + u'/' + rel; }

    QString _dir;
};

}  // namespace

TEST_F(FileManagerToolTest, StandardFoldersLieInTheAppHome)
{
    const QString home = testsupport::appHome();
    EXPECT_EQ(ZQFileManagerTool::homeDir(), home);
    EXPECT_EQ(ZQFileManagerTool::docDir(), home + "/Documents");
    EXPECT_EQ(ZQFileManagerTool::libraryDir(), home + "/Library");
    EXPECT_EQ(ZQFileManagerTool::libPrefDir(), home + "/Library/Preference");
    EXPECT_EQ(ZQFileManagerTool::cachesDir(), home + "/Library/Caches");
    // Unlike the folders above, this one is expected with a trailing slash, so a file name can be
    // appended directly.
    EXPECT_EQ(ZQFileManagerTool::tmpDir(), home + "/tmp/");
    EXPECT_TRUE(QFileInfo(ZQFileManagerTool::tmpDir()).isDir());
    EXPECT_TRUE(ZQFileManagerTool::appDir().startsWith(home + u'/'));
    EXPECT_EQ(ZQCFFileManagerTool::cachesDir(), ZQFileManagerTool::cachesDir());
}

TEST_F(FileManagerToolTest, CreateFileReportsWhatHappened)
{
    EXPECT_TRUE(ZQFileManagerTool::createFile("unused", path("a.txt")));
    EXPECT_TRUE(QFileInfo(path("a.txt")).isFile());
    EXPECT_EQ(QFileInfo(path("a.txt")).size(), 0);

    // Five bytes go in so that a create call which truncated the file would show up as size 0.
    writeFile(path("a.txt"), 5);
    EXPECT_FALSE(ZQFileManagerTool::createFile("unused", path("a.txt")));
    EXPECT_EQ(QFileInfo(path("a.txt")).size(), 5) << "an existing file is left alone";

    // The parent is missing, so nothing can be made: the caller learns it.
    EXPECT_FALSE(ZQFileManagerTool::createFile("unused", path("missing/b.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    EXPECT_FALSE(ZQFileManagerTool::createFile("unused", QString()));
}

TEST_F(FileManagerToolTest, CreateDirectoryMakesEveryLevelOnce)
{
    EXPECT_TRUE(ZQFileManagerTool::createDirectory("unused", path("x/y/z")));
    EXPECT_TRUE(QFileInfo(path("x/y/z")).isDir());
    // The marker file proves that the refused second call did not remove and rebuild the folder.
    writeFile(path("x/y/z/keep"), 3);
    EXPECT_FALSE(ZQFileManagerTool::createDirectory("unused", path("x/y/z")));
    EXPECT_TRUE(QFileInfo::exists(path("x/y/z/keep")));
    // A plain file occupying the path also gives false, and it must not be replaced by a folder.
    writeFile(path("plain"), 1);
    EXPECT_FALSE(ZQFileManagerTool::createDirectory("unused", path("plain")));
    EXPECT_TRUE(QFileInfo(path("plain")).isFile());
}

TEST_F(FileManagerToolTest, DeleteFileRemovesFilesAndFoldersInsideTheHomeOnly)
{
    // A missing target is a failure here, whereas deleteFilesWithDirPath accepts a missing folder.
    EXPECT_FALSE(ZQFileManagerTool::deleteFile("unused", path("nothing")));

    writeFile(path("f"), 2);
    EXPECT_TRUE(ZQFileManagerTool::isFileExisted("unused", path("f")));
    EXPECT_TRUE(ZQFileManagerTool::deleteFile("unused", path("f")));
    EXPECT_FALSE(ZQFileManagerTool::isFileExisted("unused", path("f")));

    // A folder goes with its whole content: d holds e, which holds g, and one call removes all
    // three.
    ASSERT_TRUE(QDir().mkpath(path("d/e")));
    writeFile(path("d/e/g"), 2);
    EXPECT_TRUE(ZQFileManagerTool::deleteFile("unused", path("d")));
    EXPECT_FALSE(QFileInfo::exists(path("d")));

    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString victim = outside.path() + "/victim";
    writeFile(victim, 4);
    EXPECT_FALSE(ZQFileManagerTool::deleteFile("unused", victim));
    // This path begins with the test folder but climbs out through ".." to the same victim, so
    // comparing the unresolved text with the home prefix would wrongly accept it.
    EXPECT_FALSE(
        ZQFileManagerTool::deleteFile("unused", path(QDir(_dir).relativeFilePath(victim))));
    EXPECT_TRUE(QFileInfo::exists(victim));

    // A link inside the home to a folder outside goes as a link; what it points at stays.
    ASSERT_TRUE(QFile::link(outside.path(), path("link")));
    EXPECT_TRUE(ZQFileManagerTool::deleteFile("unused", path("link")));
    // isSymLink looks at the link itself; an exists check would follow it to the target.
    EXPECT_FALSE(QFileInfo(path("link")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(victim));

    // The home folder itself is refused too, although entries below it may go.
    EXPECT_FALSE(ZQFileManagerTool::deleteFile("unused", ZQFileManagerTool::homeDir()));
    EXPECT_TRUE(QFileInfo(ZQFileManagerTool::homeDir()).isDir());
}

TEST_F(FileManagerToolTest, GetFileJoinsOnlyNamesThatStayInTheFolder)
{
    struct Case {
        QString name;
        QString folder;
        QString expected;  // null: refused
    };
    // A leading slash in the name is still taken relative to the folder. "sub/../../c" enters sub,
    // returns to /base and then leaves it, so it is refused; "." is refused because it names the
    // folder, not something in it.
    const Case cases[] = {
        {"a.txt", "/base", "/base/a.txt"},
        {"sub/b.txt", "/base/", "/base/sub/b.txt"},
        {"/c.txt", "/base", "/base/c.txt"},
        {"../c.txt", "/base", QString()},
        {"..", "/base", QString()},
        {"sub/../../c", "/base", QString()},
        {".", "/base", QString()},
        {"", "/base", QString()},
        {"a", "", QString()},
    };
    for (const Case &c : cases) {
        const QString joined = ZQFileManagerTool::getFile(c.name, c.folder);
        EXPECT_EQ(joined, c.expected) << c.name.toStdString();
        // A null QString compares equal to an empty one, so nullness needs its own check.
        EXPECT_EQ(joined.isNull(), c.expected.isNull()) << c.name.toStdString();
    }
}

TEST_F(FileManagerToolTest, ListsDirectEntriesOnly)
{
    writeFile(path("one"), 1);
    writeFile(path(".hidden"), 1);
    ASSERT_TRUE(QDir().mkpath(path("sub/deeper")));
    QStringList listed = ZQFileManagerTool::filePathsWithDirPath(_dir);
    // Sorting makes the comparison independent of the order in which entries are listed.
    listed.sort();
    EXPECT_EQ(listed, QStringList({path(".hidden"), path("one"), path("sub")}));

    // An empty path, a missing folder and a plain file give the same empty list as an empty
    // folder, so callers cannot tell them apart by the result.
    EXPECT_TRUE(ZQFileManagerTool::filePathsWithDirPath(QString()).isEmpty());
    EXPECT_TRUE(ZQFileManagerTool::filePathsWithDirPath(path("missing")).isEmpty());
    EXPECT_TRUE(ZQFileManagerTool::filePathsWithDirPath(path("one")).isEmpty());
}

// A folder not made yet is an empty one (the log folder at 清除缓存 and at sign-out): the log
// stays quiet; a path that is a file is still worth an error line.
TEST_F(FileManagerToolTest, ListingAMissingFolderLogsNothingButAFileIsReported)
{
    writeFile(path("one"), 1);
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    EXPECT_TRUE(ZQFileManagerTool::filePathsWithDirPath(path("Library/Caches/Logs")).isEmpty());
    EXPECT_TRUE(ZQFileManagerTool::deleteFilesWithDirPath(path("missing")));
    // Flushing before looking at the sink makes sure pending lines are counted; otherwise a late
    // line could slip past the check for silence.
    sys::Logger::shared().flush();
    EXPECT_EQ(sink->lines(), QStringList());
    EXPECT_TRUE(ZQFileManagerTool::filePathsWithDirPath(path("one")).isEmpty());
    sys::Logger::shared().flush();
    // The sink comes off before the fatal assertion below, which would return early and leave it
    // attached for later tests.
    sys::Logger::shared().removeSink(sink);
    ASSERT_EQ(sink->lines().size(), 1);
    EXPECT_TRUE(sink->lines().first().contains(QStringLiteral("not a readable folder")));
}

TEST_F(FileManagerToolTest, DeleteFilesWithDirPathEmptiesTheFolderAndReportsFailures)
{
    writeFile(path("one"), 1);
    ASSERT_TRUE(QDir().mkpath(path("sub/deeper")));
    EXPECT_TRUE(ZQFileManagerTool::deleteFilesWithDirPath(_dir));
    EXPECT_TRUE(QFileInfo(_dir).isDir());
    // The Hidden flag is needed because the default filter of isEmpty would overlook hidden
    // leftovers.
    EXPECT_TRUE(QDir(_dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    EXPECT_TRUE(ZQFileManagerTool::deleteFilesWithDirPath(path("missing")));
    EXPECT_FALSE(ZQFileManagerTool::deleteFilesWithDirPath(QString()));

    // Entries that cannot be removed (here: outside the app home) make the answer false.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(outside.path() + "/stays", 1);
    EXPECT_FALSE(ZQFileManagerTool::deleteFilesWithDirPath(outside.path()));
    EXPECT_TRUE(QFileInfo::exists(outside.path() + "/stays"));
}

TEST_F(FileManagerToolTest, SizesCountEveryEntryBelowTheFolder)
{
    ASSERT_TRUE(QDir().mkpath(path("sized/sub")));
    writeFile(path("sized/one-megabyte"), 1048576);
    writeFile(path("sized/sub/small"), 1024);
    EXPECT_EQ(ZQFileManagerTool::fileSizeAtPath(path("sized/one-megabyte")), 1048576);
    // The size of a folder entry depends on the file system, so it is measured. With 4096 bytes
    // the sum is 1048576 + 1024 + 4096 = 1053696, which gives about 1.00488 after division by
    // 1048576.
    const qint64 folderEntry = ZQFileManagerTool::fileSizeAtPath(path("sized/sub"));
    const double expected = (1048576.0 + 1024.0 + double(folderEntry)) / 1048576.0;
    EXPECT_FLOAT_EQ(ZQFileManagerTool::folderSizeAtPath(path("sized")), float(expected));

    EXPECT_EQ(ZQFileManagerTool::folderSizeAtPath(path("missing")), 0.0f);
    EXPECT_EQ(ZQFileManagerTool::fileSizeAtPath(path("missing")), 0);

    // A link counts its own size, never what it points at.
    ASSERT_TRUE(QFile::link(path("sized/one-megabyte"), path("link")));
    // On Unix a link's size is the length of its target path, far below the 1048576 bytes it
    // points at.
    EXPECT_LT(ZQFileManagerTool::fileSizeAtPath(path("link")), 1024);
}

TEST_F(FileManagerToolTest, BundleResources)
{
    ASSERT_TRUE(QDir().mkpath(path("res/sub")));
    writeFile(path("res/info.plist"), 1);
    writeFile(path("res/sub/icon.png"), 1);
    // The setting is process-wide and reset on the last line. Checks in between stay non-fatal,
    // since an ASSERT would return early and leave the path pointing at a folder TearDown removes.
    sys::Bundle::setResourcePath(path("res"));
    EXPECT_EQ(ZQFileManagerTool::pathForBundleResource("info", "plist", QString()),
        QFileInfo(path("res/info.plist")).absoluteFilePath());
    EXPECT_FALSE(ZQFileManagerTool::pathForBundleResource("icon", "png", "sub").isNull());
    EXPECT_TRUE(ZQFileManagerTool().pathForBundleResource("absent", "png").isNull());
    EXPECT_TRUE(ZQFileManagerTool::pathForBundleResource("../res/info", "plist", "sub").isNull());
    sys::Bundle::setResourcePath(QString());
}
