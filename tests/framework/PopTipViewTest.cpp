// The help bubble and taps around it: a tap outside closes it and still reaches what it lands
// on, a tap on the bubble closes it, a tap on the view it points at is left to that view (which
// toggles the bubble), and a bubble gone from the screen listens to no tap.
#include "framework/PopTipView.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

class DismissLog : public QObject, public PopTipViewDelegate {
public:
    void popTipViewWasDismissedByUser(PopTipView *) override { ++dismissed; }
    int dismissed = 0;
};

}  // namespace

TEST(PopTipViewTest, ATapOutsideClosesTheBubbleAndStillReachesWhatItLandsOn)
{
    testsupport::VirtualClockScope clock;
    ui::Window window(ui::Rect(0, 0, 375, 667));
    auto *page = new ui::View(window.bounds(), &window);
    page->setBackgroundColor(ui::Color::whiteColor());
    auto *help = new ui::Button(ui::Button::Type::Custom, page);
    help->setFrame(ui::Rect(330, 400, 30, 30));
    help->setTitle(QStringLiteral("?"));
    help->setTitleColor(ui::Color::black(), ui::Control::kNormal);
    auto *code = new ui::Button(ui::Button::Type::Custom, page);
    code->setFrame(ui::Rect(15, 330, 345, 45));
    code->setTitle(QStringLiteral("生成二维码"));
    code->setBackgroundColor(ui::Color::rgb(252, 126, 35));
    int codeTaps = 0;
    code->addTarget(
        page, [&codeTaps](ui::Control *) { ++codeTaps; }, ui::Control::kTouchUpInside);
    window.makeKeyAndVisible();

    struct Case {
        const char *what;
        ui::View *tapped;  // null: a point of the page that holds nothing
        bool closes;
        int codeTaps;
    };
    const Case cases[] = {
        {"the button beside it gets the tap and the bubble goes", code, true, 1},
        {"a tap on empty page closes it", nullptr, true, 0},
        {"the view it points at is left to toggle it", help, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        codeTaps = 0;
        auto *label = new ui::Label(ui::Rect(0, 0, 200, 40));
        label->setText(QStringLiteral("设置收费信息，让学生用微信扫一扫，就能收学费啦"));
        label->setNumberOfLines(0);
        auto *tip = new PopTipView(label);
        QPointer<PopTipView> guard(tip);
        DismissLog log;
        tip->setDelegate(&log);
        tip->setPreferredPointDirection(PopTipView::PointDirection::Down);
        tip->presentPointingAtView(help, page, false);
        ui::test::settle();
        ASSERT_TRUE(tip->isPresented());
        // The bubble sits above the help, where the code button lies partly under it.
        ASSERT_LT(tip->frame().top(), help->frame().top());
        if (c.tapped)
            ui::test::tapAt(ui::test::screenPoint(c.tapped, ui::Point(5, 5)));
        else
            ui::test::tapAt(ui::test::screenPoint(page, ui::Point(30, 600)));
        ui::test::settle();
        ui::test::finishAnimations();
        EXPECT_EQ(log.dismissed, c.closes ? 1 : 0);
        EXPECT_EQ(tip->isPresented(), !c.closes);
        EXPECT_EQ(codeTaps, c.codeTaps);
        if (c.tapped == code) {
            ASSERT_TRUE(ui::test::grab(&window).savePng(
                testsupport::screenshotPath("pop-tip-closed-by-outside-tap@2x.png")));
        }
        tip->dismissAnimated(false);
        delete tip;
    }
}

TEST(PopTipViewTest, ATapOnTheBubbleClosesItAndAGoneBubbleHearsNoTap)
{
    testsupport::VirtualClockScope clock;
    ui::Window window(ui::Rect(0, 0, 375, 667));
    auto *page = new ui::View(window.bounds(), &window);
    auto *help = new ui::Button(ui::Button::Type::Custom, page);
    help->setFrame(ui::Rect(330, 400, 30, 30));
    window.makeKeyAndVisible();
    auto *label = new ui::Label(ui::Rect(0, 0, 120, 40));
    label->setText(QStringLiteral("帮助"));
    PopTipView tip(label);
    DismissLog log;
    tip.setDelegate(&log);
    tip.presentPointingAtView(help, page, false);
    ui::test::settle();
    ui::test::tapAt(ui::test::screenPoint(&tip));
    ui::test::settle();
    ui::test::finishAnimations();
    EXPECT_EQ(log.dismissed, 1);
    EXPECT_FALSE(tip.isPresented());
    // Dismissed from code, then a tap anywhere: nothing more is told.
    tip.presentPointingAtView(help, page, false);
    tip.dismissAnimated(false);
    ui::test::tapAt(ui::test::screenPoint(page, ui::Point(30, 600)));
    ui::test::settle();
    EXPECT_EQ(log.dismissed, 1);
}
