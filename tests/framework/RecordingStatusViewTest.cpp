// The recording indicator: its seconds, its layout and a pulse that runs only inside a superview.
#include "framework/RecordingStatusView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class RecordingStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

}  // namespace

TEST_F(RecordingStatus, ShowsTheSecondsRoundedToWholeOnes)
{
    // Has no superview: the text is set without one, while the pulse needs one.
    RecordingStatusView view;
    // Rounded to the nearest second and not split into minutes: 59.6 gives "60s" and 120 stays
    // "120s".
    const QList<QPair<double, QString>> cases
        = {{0.4, "0s"}, {12.4, "12s"}, {59.6, "60s"}, {120, "120s"}};
    for (const auto &[seconds, shown] : cases) {
        view.updateStatus(seconds);
        EXPECT_EQ(view.timeLabel()->text(), shown) << seconds;
    }
}

TEST_F(RecordingStatus, PulsesOnlyInsideASuperview)
{
    auto *status = new RecordingStatusView();
    ui::ImageView *icon = status->iconImageView();
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_TRUE(icon->animationImages().isEmpty());

    window.addSubview(status);
    status->setFrame(ui::Rect(137, 300, 100, 57));
    status->updateStatus(12.4);
    ui::test::layoutAll();
    EXPECT_TRUE(icon->isAnimating());
    EXPECT_EQ(icon->animationImages().size(), 2);
    EXPECT_DOUBLE_EQ(icon->animationDuration(), RecordingStatusView::kAnimationDuration);
    EXPECT_EQ(icon->animationRepeatCount(), 0) << "without end";
    // Both are centred in the 100 points of width: (100 - 37) / 2 = 31.5 for the icon and (100 -
    // 64) / 2 = 18 for the label. The label starts 10 points below the icon and ends at 31 + 26 =
    // 57, the full height.
    EXPECT_EQ(icon->frame(), ui::Rect(31.5, 0, 37, 21));
    EXPECT_EQ(status->timeLabel()->frame(), ui::Rect(18, 31, 64, 26));
    ASSERT_TRUE(
        ui::test::savePng(status, testsupport::screenshotPath("recording_status_view@2x.png")));

    // Once out of the window the view belongs to the test, which deletes it at the end.
    status->removeFromSuperview();
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_TRUE(icon->animationImages().isEmpty()) << "the frames are dropped";

    // Given its superview in the constructor, without addSubview, the view has to start the pulse
    // as well.
    auto *inside = new RecordingStatusView(&window);
    EXPECT_TRUE(inside->iconImageView()->isAnimating()) << "made inside a superview";
    delete status;
}
