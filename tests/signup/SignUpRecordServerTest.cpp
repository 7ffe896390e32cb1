// The local platform's sign-up records through the app's own list: the kinds, the search key
// on name, mobile and payment number, and the pages.
#include "signup/SignUpTestSupport.h"

#include "signup/SignUpList.h"

namespace {

using namespace signuptest;

class SignUpRecordServerTest : public SignUpPlatformFixture {
protected:
    struct Loaded {
        qint64 error = -1;
        QStringList ids;
        QList<qint64> statuses;
        bool hasMore = false;
    };
    // The first page, or the pages up to `pages`.
    Loaded load(const QString &type, const QString &key, int pages = 1)
    {
        SignUpList list;
        list.setType(type);
        list.setSearchKey(key);
        Loaded out;
        bool done = false;
        list.refresh(&list, [&](ZQListData *, qint64 error, qint64, const sys::Value &) {
            out.error = error;
            done = true;
        });
        EXPECT_TRUE(until([&done] { return done; }));
        for (int page = 1; page < pages && out.error == 0; ++page) {
            done = false;
            list.getMore(&list, [&](ZQListData *, qint64 error, qint64, const sys::Value &) {
                out.error = error;
                done = true;
            });
            EXPECT_TRUE(until([&done] { return done; }));
        }
        for (const sys::Value &record : list.list()->items()) {
            out.ids << record["signupPurchaseId"].toString();
            out.statuses << (record.dictionary()->contains(QStringLiteral("status"))
                    ? record["status"].toInt()
                    : 1);
        }
        out.hasMore = list.hasMore();
        return out;
    }
};

TEST_F(SignUpRecordServerTest, KindsKeysAndPages)
{
    // All kinds: fourteen records on two pages of ten.
    Loaded all = load(QStringLiteral("0"), QString());
    ASSERT_EQ(all.error, 0);
    EXPECT_EQ(all.ids.size(), 10);
    EXPECT_TRUE(all.hasMore);
    all = load(QStringLiteral("0"), QString(), 2);
    EXPECT_EQ(all.ids.size(), 14);
    EXPECT_FALSE(all.hasMore);
    EXPECT_EQ(QSet<QString>(all.ids.begin(), all.ids.end()).size(), 14);
    EXPECT_EQ(load(QString(""), QString(), 2).ids, all.ids);

    // Each kind alone; a record without a status is a completed one.
    struct Kind {
        const char *type;
        int count;
    };
    for (const Kind &k : {Kind{"1", 5}, Kind{"2", 4}, Kind{"3", 5}}) {
        SCOPED_TRACE(k.type);
        const Loaded kind = load(QString::fromLatin1(k.type), QString());
        ASSERT_EQ(kind.error, 0);
        EXPECT_EQ(kind.ids.size(), k.count);
        for (qint64 status : kind.statuses)
            EXPECT_EQ(status, QByteArray(k.type).toInt());
    }
    EXPECT_TRUE(load(QStringLiteral("1"), QString()).ids.contains(QStringLiteral("SP700004")));

    // The key finds a name, a mobile or a payment number, within the kind asked for.
    struct Search {
        const char *type;
        QString key;
        QStringList ids;
    };
    const Search searches[] = {
        {"", QStringLiteral("夏雨桐"), {QStringLiteral("SP700002")}},
        {"", QStringLiteral("13912340003"), {QStringLiteral("SP700003")}},
        {"", QStringLiteral("T202512000006"), {QStringLiteral("SP700006")}},
        {"2", QStringLiteral("13812340001"), {}},
        {"", QStringLiteral("无此人"), {}},
    };
    for (const Search &s : searches) {
        SCOPED_TRACE(qPrintable(s.key));
        const Loaded found = load(QString::fromLatin1(s.type), s.key);
        ASSERT_EQ(found.error, 0);
        EXPECT_EQ(found.ids, s.ids);
    }
    // An unknown kind is refused.
    EXPECT_NE(load(QStringLiteral("9"), QString()).error, 0);
}

}  // namespace
