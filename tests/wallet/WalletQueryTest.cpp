// The wallet record queries: the parameters each query sends, records read from the answer,
// pages merged into one list, a failed load-more asked for again, and a late answer of an
// earlier query (another tab) dropped.
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/screens/ZQPaySdk.h"
#include "server/pay/PayHost.h"
#include "server/pay/PayWalletDesk.h"
#include "support/TestSupport.h"
#include "sys/Json.h"
#include "wallet/WalletQueryViewModel.h"
#include "wallet/WalletRecord.h"
#include "wallet/WalletTesting.h"

#include <gtest/gtest.h>

namespace {

using wallettest::WalletServerTest;

// An empty date or a teacher of 0 stands for a filter that is not set. The expected text is parsed
// before the comparison, so its line breaks and spacing do not matter.
struct ParameterCase {
    const char *name;
    QString start;
    QString end;
    qint64 teacher;
    const char *expected;  // the parameters as JSON
};

class WalletQueryParameters : public ::testing::TestWithParam<ParameterCase> { };

// Each filter adds its key on its own: an end date without a start gives only end_time. A day is
// widened to its limits, so 2016-03-01 to 2016-03-31 runs from 00:00:00 of the first to 23:59:59
// of the last and both days count whole. A teacher of 0 adds no teacher_id.
TEST_P(WalletQueryParameters, CarryOnlyWhatIsSet)
{
    const ParameterCase c = GetParam();
    WalletQueryViewModel model;
    model.setStart_time(c.start);
    model.setEnd_time(c.end);
    model.setTeacher_id(c.teacher);
    EXPECT_EQ(sys::Value(model.queryParameters(1)), sys::Json::parse(QByteArray(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Queries, WalletQueryParameters,
    ::testing::Values(ParameterCase{"NoneSet", {}, {}, 0, R"({"page": 1})"},
        ParameterCase{"Dates", "2016-03-01", "2016-03-31", 0,
            R"({"page": 1, "start_time": "2016-03-01 00:00:00",
                "end_time": "2016-03-31 23:59:59"})"},
        ParameterCase{"TeacherZero", {}, "2016-03-31", 0,
            R"({"page": 1, "end_time": "2016-03-31 23:59:59"})"},
        ParameterCase{"Teacher", {}, {}, 3002, R"({"page": 1, "teacher_id": 3002})"}),
    [](const ::testing::TestParamInfo<ParameterCase> &info) {
        return std::string(info.param.name);
    });

TEST(WalletRecordMapping, NumbersBecomeTheirTextAndOtherKindsLeaveFieldsEmpty)
{
    // The two amounts arrive as numbers and are kept as text: 12.5 as "12.5", 3000 as "3000"
    // without decimals. A null (settlement), an object (op_info) and an absent key (record_id) end
    // as empty fields rather than failing the record.
    const WalletRecordPtr record = WalletRecord::fromJSON(sys::Json::parse(R"({
        "op_money": 12.5, "curr_balance": 3000, "op_desc": "+", "settlement": null,
        "op_info": {"a": 1}, "op_type_name": "学费收入", "create_time": "2026-09-03 15:41:00"})"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->op_money, QStringLiteral("12.5"));
    EXPECT_EQ(record->curr_balance, QStringLiteral("3000"));
    EXPECT_EQ(record->op_type_name, QStringLiteral("学费收入"));
    EXPECT_TRUE(record->settlement.isEmpty());
    EXPECT_TRUE(record->op_info.isEmpty());
    EXPECT_TRUE(record->record_id.isEmpty());
    // A value that is no object gives a null record, so a caller has to test the pointer before
    // using it.
    EXPECT_FALSE(WalletRecord::fromJSON(sys::Value("text")));

    WalletQueryViewModel model;
    model.refreshQueryData();  // page 1 (its answer is not waited for here)
    // The answer is handed over directly. Of the three elements the 7 is dropped, which leaves two
    // records; sum comes as a number and has_more as the text "1", and both are still understood.
    model.setData(sys::Json::parse(R"({"records": [{"op_money": "1"}, 7, {"op_money": "2"}],
                                       "sum": 12.5, "has_more": "1"})")
                      .dictionary());
    EXPECT_EQ(model.records().size(), 2) << "elements that are no objects are skipped";
    EXPECT_EQ(model.sum(), QStringLiteral("12.5"));
    EXPECT_TRUE(model.hasMore());
    // This answer has neither sum nor has_more, so the 12.5 and the true of the one before must be
    // cleared, not carried over.
    model.setData(sys::Json::parse(R"({"records": []})").dictionary());
    EXPECT_TRUE(model.records().isEmpty()) << "an empty first page empties the list";
    EXPECT_TRUE(model.sum().isEmpty());
    EXPECT_FALSE(model.hasMore());
}

class WalletQueryTest : public WalletServerTest {
protected:
    // Waits for the view model's next answer, a record page or an error.
    static bool answered(WalletQueryViewModel &model, int before)
    {
        // `before` is the number of answers already seen. An answer that came in before this call
        // also ends the wait, so nothing is missed between a request and its wait.
        return testsupport::waitUntil(
            [&model, before] { return model.property("answers").toInt() > before; });
    }

    // The count lives in a dynamic property of the model, and the model is also the context of
    // both connections, so counter and lambdas end with it. Call this before the first query, or
    // that query's answer may not be counted.
    static void countAnswers(WalletQueryViewModel &model)
    {
        model.setProperty("answers", 0);
        const auto count
            = [&model] { model.setProperty("answers", model.property("answers").toInt() + 1); };
        QObject::connect(&model, &WalletQueryViewModel::dataChanged, &model, count);
        // Only a set error counts; a signal that tells of a cleared error is not an answer.
        QObject::connect(&model, &BaseViewModel::errorChanged, &model, [&model, count] {
            if (model.error())
                count();
        });
    }

    static int answers(const WalletQueryViewModel &model)
    {
        return model.property("answers").toInt();
    }

    static QStringList ids(const WalletQueryViewModel &model)
    {
        QStringList list;
        for (const WalletRecordPtr &record : model.records())
            list << record->record_id;
        return list;
    }
};

// Three answers are counted in turn: page 1, the failed page 2, then page 2 again. The merged list
// is then checked against the same pages fetched straight from the host.
TEST_F(WalletQueryTest, PagesMergeAndAFailedLoadMoreIsAskedForAgain)
{
    WalletQueryViewModel whole;
    countAnswers(whole);
    WalletQueryViewModel model;
    countAnswers(model);

    model.refreshQueryData();
    ASSERT_TRUE(answered(model, 0));
    ASSERT_FALSE(model.error());
    EXPECT_EQ(model.records().size(), platformserver::kWalletRecordPageSize);
    EXPECT_TRUE(model.hasMore());
    EXPECT_FALSE(model.sum().isEmpty());
    const QString sum = model.sum();

    // Added once page 1 is in, so that the load-more meets it. It has to be used up by that one
    // request, since the next load-more is expected to succeed.
    _host->addFault(WalletQueryViewModel::kTradeRecordPath,
        platformserver::PayFault::answering(
            2003000500, QStringLiteral("服务器开小差了，请稍后重试")));
    model.loadMoreQueryData();
    ASSERT_TRUE(answered(model, 1));
    ASSERT_TRUE(model.error());
    EXPECT_EQ(model.error()->domain, QStringLiteral("NUVO"));
    EXPECT_EQ(model.error()->code, 2003000500);
    EXPECT_EQ(model.page(), 1u) << "the failed page is not counted";
    EXPECT_EQ(model.records().size(), platformserver::kWalletRecordPageSize);
    EXPECT_TRUE(model.hasMore());

    // The page is still 1, so this asks for page 2 again. Had the failure been counted, page 3
    // would be asked for and the records of page 2 would be missing from the list.
    model.loadMoreQueryData();
    ASSERT_TRUE(answered(model, 2));
    ASSERT_FALSE(model.error());
    EXPECT_EQ(model.page(), 2u);
    EXPECT_FALSE(model.hasMore());
    EXPECT_EQ(model.sum(), sum) << "the sum is the whole query's";

    // The seed's trade records all fit on two pages: the merged list is the server's order
    // with nothing skipped or repeated.
    QStringList expected;
    for (qint64 page = 1; page <= 2; ++page) {
        bool done = false;
        ZQPaySdk::payWithPath(
            ZQPAPIUrlDeploy::hostApiStr() + u'/' + WalletQueryViewModel::kTradeRecordPath,
            whole.queryParameters(quint64(page)),
            [&](const sys::Value &data, const std::optional<ZQPError> &) {
                if (const sys::ArrayPtr page = data["records"].array()) {
                    for (const sys::Value &r : page->items())
                        expected << r["record_id"].toString();
                }
                done = true;
            });
        // Waiting inside the loop keeps the ids in page order, and the callback writes to the
        // `done` of this round, which must not go out of scope first.
        ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }));
    }
    EXPECT_EQ(ids(model), expected);
}

TEST_F(WalletQueryTest, ALateAnswerOfTheOtherTabIsDropped)
{
    WalletQueryViewModel model;
    countAnswers(model);
    // The trade answer is kept back in the host, so that the balance query started later is
    // answered first.
    _host->addFault(WalletQueryViewModel::kTradeRecordPath, platformserver::PayFault::held());
    model.refreshQueryData();
    // The trade request has to be at the host before the tab changes; otherwise releaseHeld()
    // further down might not find exactly one answer to let go.
    ASSERT_TRUE(testsupport::waitUntil([this] { return _host->heldCount() == 1; }));

    model.setQueryType(WalletQueryViewModel::kBalanceQuery);
    model.setTeacher_id(3001);
    model.refreshQueryData();
    ASSERT_TRUE(answered(model, 0));
    ASSERT_FALSE(model.error());
    const QStringList balanceIds = ids(model);
    ASSERT_FALSE(balanceIds.isEmpty());
    for (const WalletRecordPtr &record : model.records())
        EXPECT_FALSE(record->op_desc.isEmpty()) << "balance records carry their direction";

    ASSERT_EQ(_host->releaseHeld(), 1);
    // A request sent after the late answer left the host comes back after it.
    bool probed = false;
    ZQPaySdk::payWithPath(ZQPAPIUrlDeploy::hostApiStr() + QStringLiteral("/wallet/orgTeachers"),
        sys::Dictionary::create(),
        [&probed](const sys::Value &, const std::optional<ZQPError> &) { probed = true; });
    ASSERT_TRUE(testsupport::waitUntil([&probed] { return probed; }));
    testsupport::processEvents();
    // Still 1 means that neither dataChanged nor a set error followed the late answer.
    EXPECT_EQ(answers(model), 1) << "the trade list's answer changed nothing";
    EXPECT_EQ(ids(model), balanceIds);
    EXPECT_EQ(model.page(), 1u);
}

TEST_F(WalletQueryTest, TheTeacherListNamesTheTeachersWithMovements)
{
    sys::Value teachers;
    bool done = false;
    ZQPaySdk::payWithPath(ZQPAPIUrlDeploy::hostApiStr() + QStringLiteral("/wallet/orgTeachers"),
        sys::Dictionary::create(), [&](const sys::Value &data, const std::optional<ZQPError> &) {
            teachers = data;
            done = true;
        });
    ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }));
    ASSERT_TRUE(teachers.array());
    // An ASSERT, because at(0) below needs a filled list. The payload is the array itself, not an
    // object with a key for it.
    ASSERT_EQ(teachers.array()->count(), 3);
    EXPECT_EQ(teachers.array()->at(0)["user_id"].toInt(), 3001);
    EXPECT_EQ(teachers.array()->at(0)["user_name"].toString(), QStringLiteral("周雅琴"));
}

}  // namespace
