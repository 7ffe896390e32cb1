// The dispatched order as the server sends it: numbers and texts either way, missing keys,
// lists with elements that are not orders, the picture's resize suffix and the pending reply.
#include "leads/QMOrderInfoModel.h"
#include "leads/QMOrderItems.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

// Turns a JSON literal into the value the model factories take, so each test can state its payload
// as text. QByteArray copies the characters up to the closing zero, which passes the Chinese texts
// on as the bytes the source holds.
sys::Value orderModelJson(const char *text)
{
    return sys::Json::parse(QByteArray(text));
}

TEST(OrderModel, ReadsEveryKeyWithNumbersAndTextsInterchangeable)
{
    // A field the payload leaves out still has an expected value here: 0 for the numbers and a
    // null QString for the price.
    struct Row {
        const char *json;
        qint64 dispatchId;
        qint64 number;
        QString price;
        qint64 remainTime;
    };
    // The first two rows give the same ids once quoted and once bare and must read as equal
    // numbers. The price goes the other way: a bare 200 has to come out as the text "200". The
    // last two rows require an explicit null and an absent key to end in the same defaults.
    const Row rows[] = {
        {R"({"dispatch_id": "123", "number": "88", "price": "200元/时", "remain_time": "305"})",
            123, 88, QStringLiteral("200元/时"), 305},
        {R"({"dispatch_id": 123, "number": 88, "price": 200, "remain_time": 305})", 123, 88,
            QStringLiteral("200"), 305},
        {R"({"dispatch_id": null, "price": null})", 0, 0, QString(), 0},
        {R"({"name": "贺雨桐"})", 0, 0, QString(), 0},
    };
    for (const Row &row : rows) {
        const QMOrderInfoModelPtr order = QMOrderInfoModel::modelWithJson(orderModelJson(row.json));
        // A null order has to stop the test here, because the lines after it dereference the
        // pointer.
        ASSERT_TRUE(order) << row.json;
        EXPECT_EQ(order->disPatchID, row.dispatchId) << row.json;
        EXPECT_EQ(order->number, row.number) << row.json;
        EXPECT_EQ(order->price, row.price) << row.json;
        // QString compares a null and an empty string as equal, so the line above cannot tell them
        // apart. This one requires an absent price to stay null.
        EXPECT_EQ(order->price.isNull(), row.price.isNull()) << row.json;
        EXPECT_EQ(order->remainTime, row.remainTime) << "a missing remain_time is 0: " << row.json;
    }

    // The numbers differ from one another, as do the texts, so a key read into the wrong field
    // fails a comparison below. The "unknown" array belongs to no field and must not spoil the
    // rest.
    const QMOrderInfoModelPtr full = QMOrderInfoModel::modelWithJson(orderModelJson(R"({
        "vipStatus": 2, "vipUrl": "https://v", "dispatch_id": 7, "name": "贺雨桐",
        "number": 3001, "avatar": "https://img/a.png", "mobile": "13912345678",
        "price": "150", "lesson_time": "周六上午", "lesson_address": "海淀",
        "lesson_way": "上门", "description": "零基础", "dispatch_status": 3,
        "remain_time": 60, "remind_desc": "请尽快联系", "im_page": "钢琴课",
        "remind_color": "#FF0000", "subject": "钢琴", "useMobile": "13800000001",
        "unknown": [1, 2]})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->vipStatus, 2u);
    EXPECT_EQ(full->vipUrl, QStringLiteral("https://v"));
    EXPECT_EQ(full->userName, QStringLiteral("贺雨桐"));
    EXPECT_EQ(full->avatarUrl, QStringLiteral("https://img/a.png"));
    EXPECT_EQ(full->phoneNumber, QStringLiteral("13912345678"));
    EXPECT_EQ(full->lessonTime, QStringLiteral("周六上午"));
    EXPECT_EQ(full->lessonAddress, QStringLiteral("海淀"));
    EXPECT_EQ(full->lessonWay, QStringLiteral("上门"));
    EXPECT_EQ(full->orderDescription, QStringLiteral("零基础"));
    EXPECT_EQ(full->orderStatus, 3);
    EXPECT_EQ(full->remindDesc, QStringLiteral("请尽快联系"));
    EXPECT_EQ(full->imPage, QStringLiteral("钢琴课"));
    EXPECT_EQ(full->remindColor, QStringLiteral("#FF0000"));
    EXPECT_EQ(full->subject, QStringLiteral("钢琴"));
    EXPECT_EQ(full->useMobile, QStringLiteral("13800000001"));

    const QMOrderInfoModelPtr copy = full->copyOrder();
    ASSERT_TRUE(copy);
    // A different address shows that the copy is an object of its own; the equality after it shows
    // that the contents came along.
    EXPECT_NE(copy.get(), full.get());
    EXPECT_TRUE(copy->isEqualTo(*full)) << "a copy carries every field";
    // The payload above uses 19 known keys, so the mapper does not list them all. Adding or
    // dropping an entry changes this count.
    EXPECT_EQ(QMOrderInfoModel::modelCustomPropertyMapper().size(), 16);
}

TEST(OrderModel, ListsSkipWhatIsNotAnOrder)
{
    // The 5 is dropped and leaves no null behind, so the order with id 2 moves up to index 1.
    const QList<QMOrderInfoModelPtr> two = QMOrderInfoModel::getOrderListWithArray(
        orderModelJson(R"([{"dispatch_id": 1}, 5, {"dispatch_id": "2"}])"));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(0)->disPatchID, 1);
    EXPECT_EQ(two.at(1)->disPatchID, 2);
    EXPECT_TRUE(QMOrderInfoModel::getOrderListWithArray(orderModelJson("[]")).isEmpty());
    // A default value and an object give an empty list just as "[]" does, so the caller gets a
    // list in these cases too.
    EXPECT_TRUE(QMOrderInfoModel::getOrderListWithArray(sys::Value()).isEmpty());
    EXPECT_TRUE(QMOrderInfoModel::getOrderListWithArray(orderModelJson(R"({"a": 1})")).isEmpty());
    // For a single order an array gives a null pointer, unlike an object without known keys, which
    // gives an order with defaults.
    EXPECT_FALSE(QMOrderInfoModel::modelWithJson(orderModelJson("[1]")));
}

TEST(OrderModel, PictureAddressGetsTheResizeSuffixUnlessItNamesASize)
{
    const QString plain = QStringLiteral("https://img.orbilo.test/s/1.jpg");
    // The scale shows up just in the last part of the suffix: 2 ends in _2x and 3 in _3x.
    EXPECT_EQ(QMOrderInfoModel::avatarUrlAtScale(plain, 2),
        plain + QStringLiteral("@1e_45w_45h_1c_0i_1o_90Q_2x.png"));
    EXPECT_EQ(QMOrderInfoModel::avatarUrlAtScale(plain, 3),
        plain + QStringLiteral("@1e_45w_45h_1c_0i_1o_90Q_3x.png"));
    const QString sized = QStringLiteral("https://img.orbilo.test/s/1.jpg@100w.png");
    // An address that already has its size after the @ comes back unchanged, so no second suffix
    // is added.
    EXPECT_EQ(QMOrderInfoModel::avatarUrlAtScale(sized, 2), sized);
    // An empty address must not turn into a bare suffix.
    EXPECT_TRUE(QMOrderInfoModel::avatarUrlAtScale(QString(), 2).isEmpty());
}

TEST(OrderModel, PendingReplyReadsItsItemsRemarkAndNotice)
{
    // The "x" between the orders is skipped as in a plain list, which puts dispatch 10 at index 1.
    const std::shared_ptr<QMOrderItems> reply = QMOrderItems::modelWithJson(orderModelJson(R"({
        "items": [{"dispatch_id": 9, "remain_time": 120}, "x", {"dispatch_id": 10}],
        "description": "今日推荐", "dialog_text": "<p>请先阅读</p>"})"));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->orderItems.size(), 2u);
    EXPECT_EQ(reply->orderItems.at(0)->disPatchID, 9);
    EXPECT_EQ(reply->orderItems.at(0)->remainTime, 120);
    EXPECT_EQ(reply->orderItems.at(1)->disPatchID, 10);
    EXPECT_EQ(reply->orderDescription, QStringLiteral("今日推荐"));
    EXPECT_EQ(reply->dialogText, QStringLiteral("<p>请先阅读</p>"));

    const std::shared_ptr<QMOrderItems> none
        = QMOrderItems::modelWithJson(orderModelJson(R"({"description": "无"})"));
    ASSERT_TRUE(none) << "a reply without items is read";
    EXPECT_TRUE(none->orderItems.empty());
    EXPECT_TRUE(none->dialogText.isEmpty());
    // A reply that is not an object, here the number 3, gives null, while an object that lacks
    // "items" gives a reply with an empty list.
    EXPECT_FALSE(QMOrderItems::modelWithJson(orderModelJson("3")));
}

}  // namespace
