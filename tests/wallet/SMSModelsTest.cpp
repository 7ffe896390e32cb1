// The SMS account and its history records as the SMS centre reads them.
#include "sys/Json.h"
#include "wallet/ZQSMSServiceInfoModel.h"
#include "wallet/ZQSMSServiceModel.h"

#include <gtest/gtest.h>

namespace {

// Parses hand-written JSON into the SMS account and record models and checks the fields that come
// out. Each InfoCase is one run of the parameterised SMSInfo test, which compares count and price
// as texts and then the price as an amount in micros, millionths of a unit. A separate test reads
// a whole list and checks its order, kinds and counts. The tests share no state, so a new row or
// record affects only its own test.
struct InfoCase {
    const char *json;
    QString remainCount;
    QString unitPrice;
    bool open;
    // Empty means the price must be refused; otherwise 0.1 is written as 100'000.
    std::optional<qint64> priceMicros;  // the price of one message as money
};

class SMSInfo : public ::testing::TestWithParam<InfoCase> { };

TEST_P(SMSInfo, KeepsCountsAndPricesAsTextAndReadsThePriceAsMoney)
{
    const InfoCase c = GetParam();
    const ZQSMSServiceInfoModelPtr info = ZQSMSServiceInfoModel::fromJSON(sys::Json::parse(c.json));
    ASSERT_TRUE(info) << c.json;
    EXPECT_EQ(info->remainCount, c.remainCount) << c.json;
    EXPECT_EQ(info->unitPrice, c.unitPrice) << c.json;
    EXPECT_EQ(info->isOpenMessage, c.open) << c.json;
    const std::optional<sys::Decimal> price = info->unitPriceAmount();
    // Presence is compared first and stops the test on a mismatch, so the expected value below is
    // never read from an empty optional.
    ASSERT_EQ(price.has_value(), c.priceMicros.has_value()) << c.json;
    if (price) {
        EXPECT_EQ(price->micros(), *c.priceMicros) << c.json;
    }
}

// The third row has no price: its text stays empty, yet the amount reads as 0.1, that is 100'000.
// A price that is present but unreadable, such as abc, keeps its text and gives no amount. The
// status counts as open both as 1 and as true.
INSTANTIATE_TEST_SUITE_P(Answers, SMSInfo,
    ::testing::Values(
        InfoCase{R"({"leftCount": 0, "smsValue": 0.1, "status": 1})", "0", "0.1", true, 100'000},
        InfoCase{R"({"leftCount": 1000, "smsValue": "0.08", "status": true})", "1000", "0.08", true,
            80'000},
        InfoCase{R"({"status": 0})", QString(), QString(), false, 100'000},
        InfoCase{R"({"smsValue": "abc", "status": 0})", QString(), "abc", false, std::nullopt}));

TEST(SMSRecords, ReadEveryKindAndTheirCountsInTheAnswersOrder)
{
    // Five entries go in and four come out: the bare string is dropped without ending the list, so
    // index 2 holds id 3. The kind and the counts are read from numbers and from numeric texts
    // alike.
    const auto list = ZQSMSServiceModel::listFromJSON(sys::Json::parse(R"([
        {"id": 1, "opType": 11, "opCount": 120, "opInfo": "开课通知", "createTime": "2026-12-01"},
        {"id": 2, "opType": "11", "status": 1, "opCount": "120", "succCount": 117,
         "failCount": 3, "referId": 9},
        "not an object",
        {"id": 3, "opType": 5, "opCount": 9, "opInfo": "其他", "createTime": "12-02"},
        {"id": 4, "opType": 2, "opCount": 500, "status": 2}])"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 4);
    const ZQSMSServiceModelPtr sending = list->at(0);
    EXPECT_EQ(sending->type, ZQSMSServiceModel::kTypeSendTask);
    EXPECT_EQ(sending->status, ZQSMSServiceModel::kStatusSending)
        << "a task without a status is still sending, not failed";
    EXPECT_EQ(sending->operationInfo, QStringLiteral("开课通知"));
    const ZQSMSServiceModelPtr sent = list->at(1);
    EXPECT_EQ(sent->type, 11);
    EXPECT_EQ(sent->status, ZQSMSServiceModel::kStatusSent);
    EXPECT_EQ(sent->operationCount, 120);
    EXPECT_EQ(sent->successCount, 117);
    EXPECT_EQ(sent->failCount, 3);
    EXPECT_EQ(sent->referId, 9);
    const ZQSMSServiceModelPtr other = list->at(2);
    EXPECT_EQ(other->type, 5);
    EXPECT_EQ(other->ID, 3);
    EXPECT_EQ(other->operationCount, 9) << "an unknown kind keeps all its fields";
    EXPECT_EQ(other->createTime, QStringLiteral("12-02"));
    EXPECT_EQ(list->at(3)->type, ZQSMSServiceModel::kTypePresent);

    // The list must be an array at the top level; an object that wraps one gives no list at all,
    // unlike a bad entry, which is only skipped.
    EXPECT_FALSE(ZQSMSServiceModel::listFromJSON(sys::Json::parse(R"({"list": []})")));
    EXPECT_FALSE(ZQSMSServiceModel::fromJSON(sys::Value(7)));
    const auto &map = ZQSMSServiceModel::modelCustomPropertyMapper();
    EXPECT_TRUE(map.contains(QPair<QString, QString>("type", "opType")));
    EXPECT_TRUE(ZQSMSServiceInfoModel::modelCustomPropertyMapper().contains(
        QPair<QString, QString>("remainCount", "leftCount")));
}

}  // namespace
