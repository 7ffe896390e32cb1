#include "sys/FileWriteQueue.h"

#include "sys/AtomicWrite.h"

#include "support/TestSupport.h"

#include <QDir>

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
