// The fine notice built from the raw "owe" dictionary: the amount as the wallet shows its fine,
// the missing keys, and its height, which grows with the explanation's wrapped lines.
#include "wallet/AmercementWarnView.h"
#include "api/NSStringutils.h"
#include "support/TestSupport.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fixes the device, since the expected heights and widths depend on its screen width, and resets
// it afterwards so the profile does not carry over into other tests.
class AmercementWarn : public ::testing::Test {
protected:
    void SetUp() override { sys::Device::current().useProfile(QStringLiteral("iPhone 6s")); }
    void TearDown() override { sys::Device::current().reset(); }
    // The height of one line, measured with the font and width the explanation is expected to use
    // and rounded up. Measuring it spares the tests a fixed number that would depend on the
    // installed fonts.
    static double oneLine()
    {
        return std::ceil(NSStringutils::stringHeightWithFont(
            QStringLiteral("罚"), ui::Font::system(14), ui::Screen::size().width() - 20));
    }
};

TEST_F(AmercementWarn, ShowsTheExactAmountAndTheExplanationWithMissingKeysAsZeroAndEmpty)
{
    const struct {
        const char *json;
        const char *fine;
        const char *msg;
    } cases[] = {
        {R"({"owemoney": 50, "msg": "逾期未处理退款"})", "应缴罚款：￥50", "逾期未处理退款"},
        // The number's own text, not its nearest binary double.
        {R"({"owemoney": 0.1})", "应缴罚款：￥0.1", ""},
        {R"({"owemoney": "123456.78", "msg": "m"})", "应缴罚款：￥123456.78", "m"},
        {R"({"msg": "只有说明"})", "应缴罚款：￥0", "只有说明"},
        {R"({})", "应缴罚款：￥0", ""},
        {R"({"owemoney": null, "msg": null})", "应缴罚款：￥0", ""},
        {R"("not a dictionary")", "应缴罚款：￥0", ""},
    };
    // One view serves all cases, so a text left over from the case before would show: the second
    // case has no message and must clear the first one's.
    AmercementWarnView view;
    for (const auto &c : cases) {
        view.setData(sys::Json::parse(QByteArray(c.json)));
        EXPECT_EQ(view.fineLabel()->text(), QString::fromUtf8(c.fine)) << c.json;
        EXPECT_EQ(view.msgLabel()->text(), QString::fromUtf8(c.msg)) << c.json;
    }
    EXPECT_EQ(view.detailButton()->title(), AmercementWarnView::kDetailTitle);
}

TEST_F(AmercementWarn, IsTheWrappedExplanationPlus73AndLaysItsPartsInside)
{
    ui::Window window;
    window.makeKeyAndVisible();
    auto &view = *new AmercementWarnView(&window);
    view.setData(sys::Json::parse(QByteArray(R"({"owemoney": 50, "msg": "逾期未处理退款"})")));
    // The notice takes 73 points besides the explanation, so a one-line text gives one line plus
    // 73.
    EXPECT_DOUBLE_EQ(view.heightForView(), oneLine() + 73);

    // A long explanation wraps to the screen width less 20 and the notice grows by its lines.
    const QString longMsg = QStringLiteral(
        "您的机构因学员投诉核实属实、且逾期未处理退款申请，按照平台机构服务规则第三条，"
        "需缴纳相应罚款；缴清之前暂停提现功能，如有疑问请联系平台客服。");
    auto owe = sys::Dictionary::create({{"owemoney", "1280.5"}, {"msg", longMsg}});
    view.setData(sys::Value(owe));
    const double height = view.heightForView();
    // Taking off the 73 leaves the height of the text alone.
    EXPECT_GT(height - 73, 2 * oneLine()) << "more than two lines";
    EXPECT_DOUBLE_EQ(height, std::floor(height)) << "rounded up to whole points";

    bool tapped = false;
    view.setDetailBlock([&tapped] { tapped = true; });
    view.setFrame(ui::Rect(0, 64, ui::Screen::size().width(), height));
    // The frames are read straight after this, so the layout has to run now.
    view.layoutIfNeeded();
    const ui::Rect msg = view.msgLabel()->frame();
    EXPECT_EQ(msg.x(), 10);
    EXPECT_EQ(msg.width(), ui::Screen::size().width() - 20);
    EXPECT_DOUBLE_EQ(msg.height(), height - 73);
    // Checks the order from top to bottom: fine, explanation, button. Neighbours may touch, but
    // some room must remain below the button. Positions are relative to the view, so they are
    // compared with height, not with height plus the 64 it is moved down.
    EXPECT_LE(view.fineLabel()->frame().bottom(), msg.y());
    EXPECT_LE(msg.bottom(), view.detailButton()->frame().y());
    EXPECT_LT(view.detailButton()->frame().bottom(), height);
    EXPECT_TRUE(view.fineLabel()->text().endsWith(QStringLiteral("￥1280.5")));
    ASSERT_TRUE(ui::test::savePng(
        &view, testsupport::screenshotPath(QStringLiteral("amercement_warn@2x.png"))));
    // Goes through the button and not the block itself, so it also proves that the two are
    // connected.
    ASSERT_TRUE(ui::test::tap(view.detailButton()));
    EXPECT_TRUE(tapped);
}

}  // namespace
