#include "sys/FileWriteQueue.h"

#include "sys/AtomicWrite.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace sys;

TEST(FileWriteQueue, ReadsSeeTheNewestBytesAndEndingTheQueueWritesWhatIsPending)
{
    const QString dir = testsupport::appHome() + QStringLiteral("/Documents/write-queue");
    QDir().mkpath(dir);
    const QString a = dir + QStringLiteral("/a.json");
    const QString b = dir + QStringLiteral("/b.json");
    {
        FileWriteQueue queue(QStringLiteral("test-writes"));
        const QByteArray big(4 << 20, 'x');
        for (int i = 0; i < 20; ++i) {
            queue.write(a, big + QByteArray::number(i));
            queue.write(b, QByteArray::number(i));
        }
        QByteArray seen;
        ASSERT_TRUE(queue.read(b, &seen));
        EXPECT_EQ(seen, "19");
        // Gone with writes still queued, as at quit.
    }
    QByteArray bytes;
    ASSERT_TRUE(readWholeFile(a, &bytes));
    EXPECT_TRUE(bytes.endsWith("x19"));
    ASSERT_TRUE(readWholeFile(b, &bytes));
    EXPECT_EQ(bytes, "19");
}

// A removal queued behind a write must win, or a pending cache write would bring back a file
// that was deleted (an account's cache after logging out).
TEST(FileWriteQueue, RemovalIsOrderedWithTheWrites)
{
    const QString dir = testsupport::appHome() + QStringLiteral("/Documents/write-queue-rm");
    QDir().mkpath(dir);
    const QString a = dir + QStringLiteral("/a.plist");
    FileWriteQueue queue(QStringLiteral("test-removals"));
    queue.write(a, QByteArray(2 << 20, 'y'));
    queue.remove(a);
    QByteArray seen;
    EXPECT_FALSE(queue.read(a, &seen));
    queue.drain();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(queue.pendingFileCount(), 0);

    // Written again after a removal: the file is back with the new bytes.
    queue.remove(a);
    queue.write(a, "again");
    ASSERT_TRUE(queue.read(a, &seen));
    EXPECT_EQ(seen, "again");
    queue.drain();
    ASSERT_TRUE(readWholeFile(a, &seen));
    EXPECT_EQ(seen, "again");
}
