// The local platform's service orders through the app's own list and counts call: the status
// filter, the query on order number, course and teacher, the pages, and the counts as the
// platform writes them.
#include "signup/SignUpTestSupport.h"

#include "signup/OrderList.h"
#include "signup/OrderTableViewCell.h"

#include "api/APIInstitutionWrapper.h"

namespace {

using namespace signuptest;

class ServiceOrderServerTest : public SignUpPlatformFixture {
protected:
    struct Loaded {
        qint64 error = -1;
        QStringList ids;
        QList<qint64> statuses;
        bool hasMore = false;
    };
    // The first page, or the pages up to `pages`.
    Loaded load(const QString &status, const QString &query, int pages = 1)
    {
        OrderList list;
        list.setKeepsCache(false);
        list.setType(status);
        list.setSearchKey(query);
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
        for (const sys::Value &order : list.list()->items()) {
            out.ids << order["purchaseId"].toString();
            out.statuses << (order.dictionary()->contains(QStringLiteral("status"))
                    ? order["status"].toInt()
                    : OrderTableViewCell::kNoStatus);
        }
        out.hasMore = list.hasMore();
        return out;
    }
};

TEST_F(ServiceOrderServerTest, StatusesQueriesAndPages)
{
    // All orders: fourteen on two pages of ten.
    Loaded all = load(QString(""), QString());
    ASSERT_EQ(all.error, 0);
    EXPECT_EQ(all.ids.size(), 10);
    EXPECT_TRUE(all.hasMore);
    all = load(QString(""), QString(), 2);
    EXPECT_EQ(all.ids.size(), 14);
    EXPECT_FALSE(all.hasMore);
    EXPECT_EQ(QSet<QString>(all.ids.begin(), all.ids.end()).size(), 14);

    // Each status alone.
    struct Status {
        const char *status;
        int count;
    };
    for (const Status &s : {Status{"0", 3}, Status{"10", 3}, Status{"-1", 3}, Status{"20", 2},
             Status{"3", 1}, Status{"40", 1}}) {
        SCOPED_TRACE(s.status);
        const Loaded one = load(QString::fromLatin1(s.status), QString());
        ASSERT_EQ(one.error, 0);
        EXPECT_EQ(one.ids.size(), s.count);
        for (qint64 status : one.statuses)
            EXPECT_EQ(status, QByteArray(s.status).toInt());
    }

    // Newest first. The query finds an order number, a course or a teacher, within the status asked
    // for.
    struct Search {
        const char *status;
        QString query;
        QStringList ids;
    };
    const Search searches[] = {
        {"", QStringLiteral("SO900107"), {QStringLiteral("SO900107")}},
        {"", QStringLiteral("硬笔书法"), {QStringLiteral("SO900111"), QStringLiteral("SO900104")}},
        {"", QStringLiteral("王若溪"),
            {QStringLiteral("SO900114"), QStringLiteral("SO900109"), QStringLiteral("SO900104")}},
        {"-1", QStringLiteral("王若溪"), {QStringLiteral("SO900114"), QStringLiteral("SO900109")}},
        {"", QStringLiteral("严子墨"), {}},
        {"", QStringLiteral("无此单"), {}},
    };
    for (const Search &s : searches) {
        SCOPED_TRACE(qPrintable(s.query));
        const Loaded found = load(QString::fromLatin1(s.status), s.query);
        ASSERT_EQ(found.error, 0);
        EXPECT_EQ(found.ids, s.ids);
    }
    // A status that is no number is refused.
    EXPECT_NE(load(QStringLiteral("paid"), QString()).error, 0);
}

TEST_F(ServiceOrderServerTest, CountsAsThePlatformWritesThem)
{
    const CallOutcome counts = call([this](APISuccessBlock ok, APIFailureBlock fail) {
        APIInstitutionWrapper::getOrderInfoSuccess(std::move(ok), std::move(fail), &context);
    });
    ASSERT_TRUE(counts.succeeded);
    EXPECT_TRUE(counts.data["unPayCount"].isNumber());
    EXPECT_EQ(counts.data["unPayCount"].toInt(), 3);
    EXPECT_EQ(counts.data["unCommentCount"].toString(), QStringLiteral("3"));
    // What the 进行中 tab lists: SO900102, SO900108 and SO900112.
    EXPECT_EQ(counts.data["validCount"].toInt(), 3);
    EXPECT_EQ(load(QStringLiteral("10"), QString()).ids.size(), 3);
}

}  // namespace
