// The service-order row: the kind, time, course, status, amount and pay-type texts from an order
// as the server sends it.
#include "signup/SignUpTestSupport.h"

#include "framework/ZQUILabel.h"
#include "signup/OrderTableViewCell.h"
#include "sys/Json.h"
#include "ui/Label.h"

#include <QDateTime>

namespace {

// Feeds orders as JSON text to the service-order row and compares the texts and colours it makes
// of them. The static text functions are tried directly with tables of inputs, and a real cell is
// filled to see that the same texts reach its labels. The tables concentrate on fields that are
// missing, of another JSON type or out of range, since the row must still show something sensible
// for them.
sys::Value orderOf(const QByteArray &json)
{
    return sys::Json::parse(json);
}

// Uses the machine's time zone, as the row's own text must for the two to agree.
QString localMinute(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

TEST(InstitutionOrderRowTest, KindAndTime)
{
    struct Case {
        QByteArray json;
        QString text;
    };
    const QString time = localMinute(1765432100);
    // The first ten digits count as seconds, so 1765432100123 and 1765432100 give the same minute,
    // sent as a number or a string. Kind 4 shares the text of kind 2, and a missing time still
    // leaves the space after the kind.
    const Case cases[] = {
        {R"({"courseType": 1, "createTime": "1765432100123"})", "一对一订单 " + time},
        {R"({"courseType": 2, "createTime": "1765432100"})", "班课订单 " + time},
        {R"({"courseType": 3, "createTime": 1765432100123})", "视频课订单 " + time},
        {R"({"courseType": "4", "createTime": "1765432100"})", "班课订单 " + time},
        {R"({"createTime": "1765432100"})", "未知订单类型 " + time},
        {R"({"courseType": 9})", QStringLiteral("未知订单类型 ")},
        // Shorter than ten characters, or no number: no time at all, never a read past the end.
        {R"({"courseType": 1, "createTime": "17654"})", QStringLiteral("一对一订单 ")},
        {R"({"courseType": 1, "createTime": "abcdefghijkl"})", QStringLiteral("一对一订单 ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.constData());
        EXPECT_EQ(OrderTableViewCell::timeLineText(orderOf(c.json)), c.text);
    }
}

TEST(InstitutionOrderRowTest, StatusTextAndColour)
{
    const ui::Color orange = ui::Color::rgb(252, 126, 35);
    const ui::Color grey = ui::Color::rgb(157, 157, 157);
    struct Case {
        QByteArray json;
        QString text;
        ui::Color color;
    };
    const Case cases[] = {
        {R"({"status": 0})", "待支付", orange},
        {R"({"status": 3})", "已取消", grey},
        {R"({"status": 10})", "进行中", ui::Color::hex(0x58D658)},
        {R"({"status": 20})", "已完成", grey},
        {R"({"status": 40})", "申诉中", orange},
        {R"({"status": -1})", "待评价", orange},
        {R"({"status": 1})", "未知订单状态", grey},
        {R"({})", "未知订单状态", grey},
    };
    // One cell takes all the orders in turn, as a reused row does, so each order must overwrite
    // the previous text and colour.
    OrderTableViewCell cell;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.constData());
        cell.setCellInfo(orderOf(c.json));
        EXPECT_EQ(cell.payStatusLbl()->text(), c.text);
        EXPECT_EQ(cell.payStatusLbl()->textColor(), c.color);
    }
}

TEST(InstitutionOrderRowTest, CourseAmountAndPeople)
{
    struct Case {
        QByteArray json;
        QString course;
        QString money;
    };
    // Halves round up in decimal: 0.125 gives 0.13, 0.005 gives 0.01 and 99.995 gives 100.00.
    // Hours that are missing, 0 or negative drop out together with their comma.
    const Case cases[] = {
        {R"({"courseName": "钢琴", "totalHours": 0, "total": 0.125})", "钢琴", "￥0.13"},
        {R"({"courseName": "钢琴", "total": "1280"})", "钢琴", "￥1280.00"},
        {R"({"courseName": "钢琴", "totalHours": 2.5, "total": 99.995})", "钢琴,2.5小时",
            "￥100.00"},
        {R"({"courseName": "钢琴", "totalHours": "10", "total": 0.005})", "钢琴,10小时", "￥0.01"},
        // A row without its amount, or with one that is no amount, shows none, never 0.
        {R"({"courseName": "钢琴", "totalHours": -1})", "钢琴", "￥--"},
        {R"({"courseName": "钢琴", "total": "1,280"})", "钢琴", "￥--"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.constData());
        const sys::Value order = orderOf(c.json);
        EXPECT_EQ(OrderTableViewCell::courseLineText(order), c.course);
        EXPECT_EQ(OrderTableViewCell::moneyText(order), c.money);
    }
    OrderTableViewCell cell;
    // Kind and time are left out, so the time label falls back to the unknown kind.
    cell.setCellInfo(orderOf(R"({"teacherName": "周雅琴", "studentName": "严子墨",
        "payType": "支付宝", "courseName": "钢琴", "total": 12})"));
    EXPECT_EQ(cell.teacherNameLbl()->text(), QStringLiteral("周雅琴"));
    EXPECT_EQ(cell.studentLbl()->text(), QStringLiteral("学生:严子墨"));
    EXPECT_EQ(cell.courseLbl()->text(), QStringLiteral("钢琴"));
    EXPECT_EQ(cell.moneyLbl()->text(), QStringLiteral("￥12.00"));
    EXPECT_EQ(cell.payTypeLbl()->text(), QStringLiteral("支付宝"));
    EXPECT_EQ(cell.timeLbl()->text(), QStringLiteral("未知订单类型 "));
    EXPECT_EQ(
        OrderTableViewCell::cellHeightWithInfo(sys::Value(), ui::IndexPath::forRow(0, 0)), 130);
}

}  // namespace
