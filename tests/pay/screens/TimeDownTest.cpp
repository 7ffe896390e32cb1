// The SMS code button's count-down on the virtual clock and the enable-state image and label.
#include "pay/screens/PayScreensTesting.h"

#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPTimeDownButton.h"

#include "common/ZQCFTimer.h"

#include <memory>

namespace {

// Ticks and the finish go into one list, so comparing it checks their order as well as their
// number. The button is borrowed, not owned, and must be alive whenever a callback reads its
// title.
class PayTimeListener final : public ZQPTimeDownButtonDelegate {
public:
    explicit PayTimeListener(ZQPTimeDownButton *button) : _button(button) { }
    void timeChanged(int time) override { log << QString::number(time); }
    void timeDownFinished() override
    {
        log << QStringLiteral("finished");
        titleAtFinish = _button->currentTitle();
    }
    QStringList log;
    QString titleAtFinish;

private:
    ZQPTimeDownButton *_button;
};

// Both ends are included: payTicks(1, 3) gives "1", "2", "3". It returns by value, so a test can
// append "finished" to the result before comparing.
QStringList payTicks(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

}  // namespace

TEST_F(PayScreensTest, CountDownTicksSixtyTimesThenFinishesOnce)
{
    auto button = std::make_unique<ZQPTimeDownButton>();
    button->setTitle(QStringLiteral("获取验证码"));
    PayTimeListener listener(button.get());
    button->setDelegate(&listener);
    EXPECT_EQ(button->timeval(), 60);

    // Starting disables the button and shows the full length at once, before the clock has moved.
    button->startTimeDown();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), QStringLiteral("重新获取(60s)"));
    ui::test::advance(1);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("重新获取(59s)"));
    // 1 + 58 = 59 seconds have now passed. The title counts what is left, 60 - 59 = 1, while the
    // delegate is told what has gone by, 1 up to 59.
    ui::test::advance(58);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("重新获取(1s)"));
    EXPECT_EQ(listener.log, payTicks(1, 59));
    // The last second reports tick 60 first and the finish after it, then the button is back in
    // its starting state.
    ui::test::advance(1);
    EXPECT_EQ(listener.log, payTicks(1, 60) << QStringLiteral("finished"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));
    EXPECT_EQ(button->time(), 0);
    EXPECT_FALSE(button->isCounting());
    // 60 ticks and one finish make 61 entries; a timer still running would add more here.
    ui::test::advance(5);
    EXPECT_EQ(listener.log.size(), 61) << "no tick after the end";
    EXPECT_EQ(button->source_title(), QStringLiteral("获取验证码"));
}

TEST_F(PayScreensTest, CountDownOfNoLengthEndsAtOnce)
{
    // Zero and a negative length behave alike: the finish arrives inside startTimeDown, with no
    // tick and without the clock being advanced.
    for (int length : {0, -3}) {
        SCOPED_TRACE(length);
        ZQPTimeDownButton button;
        button.setTitle(QStringLiteral("获取验证码"));
        PayTimeListener listener(&button);
        button.setDelegate(&listener);
        button.setTimeval(length);
        button.startTimeDown();
        EXPECT_EQ(listener.log, QStringList{"finished"});
        EXPECT_TRUE(button.isEnabled());
        EXPECT_EQ(button.currentTitle(), QStringLiteral("获取验证码"));
        EXPECT_FALSE(button.isCounting());
        ui::test::advance(3);
        EXPECT_EQ(listener.log.size(), 1);
    }
}

TEST_F(PayScreensTest, ReleasedWhileCountingLeavesNoTimer)
{
    // A raw pointer, because the test itself deletes the button in the middle of the count.
    auto *button = new ZQPTimeDownButton();
    button->startTimeDown();
    ui::test::advance(2);
    ASSERT_TRUE(button->isCounting());
    // A weak pointer watches the timer without owning it; a shared one would keep it alive and the
    // last check could not hold.
    const std::weak_ptr<ZQTimer> timer = button->timer();
    ASSERT_FALSE(timer.expired());
    delete button;
    // The run loop gets turns after the delete, so it can drop its own hold on the timer.
    ui::test::advance(3);
    EXPECT_TRUE(timer.expired()) << "stopped and let go by the run loop";
}

TEST_F(PayScreensTest, DisabledTitleBecomesTheSourceOnlyWhenThereIsNone)
{
    ZQPTimeDownButton button;
    // The first disabled title fills the empty source, the second leaves it alone, and a title set
    // for the normal state replaces it.
    button.setTitle(QStringLiteral("发送中"), ui::Control::kDisabled);
    EXPECT_EQ(button.source_title(), QStringLiteral("发送中"));
    button.setTitle(QStringLiteral("稍候"), ui::Control::kDisabled);
    EXPECT_EQ(button.source_title(), QStringLiteral("发送中"));
    button.setTitle(QStringLiteral("获取验证码"));
    EXPECT_EQ(button.source_title(), QStringLiteral("获取验证码"));
}

TEST_F(PayScreensTest, EnableStateViewsSwitchAndBack)
{
    const ui::Image normal = UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_check_press"));
    ZQPEnableImageView image(normal);
    image.setZqpUnable(true);
    EXPECT_EQ(image.image(), UIImagezqp::zqp_grayImage(normal));
    EXPECT_EQ(image.originalImage(), normal);
    image.setZqpUnable(false);
    EXPECT_EQ(image.image(), normal);
    // Set from outside while disabled: shown as given and kept as the normal image.
    image.setZqpUnable(true);
    const ui::Image other = UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_check_nor"));
    image.setImage(other);
    EXPECT_EQ(image.image(), other);
    EXPECT_EQ(image.originalImage(), other);

    const ui::Color dark = ZQPUIApperance::shareInstance()->darkTextColor();
    const ui::Color light = ZQPUIApperance::shareInstance()->lightTextColor();
    // An empty `unable` means the label has no disabled colour of its own and must fall back to
    // the appearance's light one.
    const struct {
        const char *name;
        std::optional<ui::Color> unable;
        ui::Color shown;
    } labels[] = {{"appearance's light colour", std::nullopt, light},
        {"own disabled colour", ui::Color::red(), ui::Color::red()}};
    for (const auto &c : labels) {
        SCOPED_TRACE(c.name);
        ZQPEnableLabel label;
        label.setTextColor(dark);
        label.setUnableColor(c.unable);
        label.setZqpUnable(true);
        EXPECT_EQ(label.textColor(), c.shown);
        label.setZqpUnable(false);
        EXPECT_EQ(label.textColor(), dark);
    }
}
