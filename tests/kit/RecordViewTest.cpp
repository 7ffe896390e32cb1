// The hold-to-talk overlay's clock, hints, level ring and countdown, and the feature recorder's
// volume pictures.
#include "kit/RecordView.h"
#include "kit/ZQRecordView.h"

#include "sys/Clock.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Implements both QObject and the delegate interface because setDelegate below is handed the same
// object twice, once for each role. The test changes level directly between clock steps to steer
// the ring.
class RecordViewMeter final : public QObject, public ZQRecordViewDelegate {
public:
    double getAudioMeter() override { return level; }
    double level = 0;
};

}  // namespace

TEST(RecordViewTest, PeakLevelsChooseTheVolumePicture)
{
    struct Row {
        float peak;
        const char *image;
    };
    // The rows sit on both sides of the limits, which belong to the lower picture: 0.05 still
    // gives picture 2 while 0.051 gives 3, and 0.2 gives 5 while 0.2001 gives 6. Values below zero
    // fall into the first picture.
    const Row rows[] = {{-0.5f, "ic_volume_1"}, {0.0f, "ic_volume_1"}, {0.01f, "ic_volume_2"},
        {0.05f, "ic_volume_2"}, {0.051f, "ic_volume_3"}, {0.1f, "ic_volume_3"},
        {0.15f, "ic_volume_4"}, {0.2f, "ic_volume_5"}, {0.2001f, "ic_volume_6"},
        {1.0f, "ic_volume_6"}};
    for (const Row &row : rows) {
        const QString name = RecordView::volumeImageNameForPeak(row.peak);
        EXPECT_EQ(name, QString::fromLatin1(row.image)) << row.peak;
        // A name that matches the table but has no picture behind it would still leave the overlay
        // blank, so the resource is loaded as well.
        EXPECT_FALSE(ui::Image::named(name).isNull()) << row.image;
    }

    // Without a recorder the level is 0; the base tick's clock and ring are not run.
    testsupport::VirtualClockScope clock;
    // The view is declared after the virtual clock, so it is destroyed first and its ticking never
    // outlives the clock it runs on.
    RecordView view(ui::Rect(117.5, 130, 140, 140));
    view.recordButtonTouchDown();
    sys::Clock::advance(0.401);
    EXPECT_EQ(view.recordAnimationView()->image(), ui::Image::named(QStringLiteral("ic_volume_1")));
    EXPECT_EQ(view.tLable()->text(), QStringLiteral("0\""));
    EXPECT_EQ(view.timelength(), 0.0);
    view.recordButtonTouchUpInside();
    EXPECT_FALSE(view.isTicking());
}

TEST(RecordViewTest, OverlayCountsFollowsTheLevelAndCountsDown)
{
    testsupport::VirtualClockScope clock;
    ui::Window window;
    window.setBackgroundColor(ui::Color::white(0.9));
    window.makeKeyAndVisible();
    RecordViewMeter meter;
    meter.level = 0.5;
    auto *overlay = new ZQRecordView(ui::Rect(62.5, 208.5, 250, 250), &window);
    overlay->setDelegate(&meter, &meter);
    EXPECT_EQ(overlay->recordView()->frame(), ui::Rect(22, 0, 205, 205));
    EXPECT_EQ(overlay->showView()->frame(), ui::Rect(30, 30, 145, 145));
    EXPECT_EQ(overlay->textLabel()->text(), ZQRecordView::kHintInside);

    overlay->recordButtonTouchDown();
    EXPECT_TRUE(overlay->isTicking());
    EXPECT_EQ(overlay->tLable()->text(), QStringLiteral("0\""));
    // Just past a full second, so the label has moved to 1 whole second.
    sys::Clock::advance(1.001);
    EXPECT_EQ(overlay->tLable()->text(), QStringLiteral("1\""));
    // Half the level: the ring stands 15 points inside the panel.
    EXPECT_EQ(overlay->roundView()->frame(), ui::Rect(15, 15, 175, 175));
    // Animations are run to their end so that the saved picture shows a settled state.
    ui::test::finishAnimations();
    ASSERT_TRUE(overlay->snapshot().savePng(testsupport::screenshotPath("record-overlay@2x.png")));

    // Leaving the button swaps the hint and the picture and takes the seconds label out of the
    // circle. Coming back must undo all three. The clock does not move in between.
    overlay->recordButtonDragOutside();
    EXPECT_EQ(overlay->textLabel()->text(), ZQRecordView::kHintOutside);
    EXPECT_EQ(overlay->tLable()->superview(), nullptr);
    EXPECT_EQ(overlay->recordAnimationView()->image(),
        ui::Image::named(QStringLiteral("ic_sound-record_n")));
    overlay->recordButtonDragInside();
    EXPECT_EQ(overlay->textLabel()->text(), ZQRecordView::kHintInside);
    EXPECT_EQ(overlay->tLable()->superview(), overlay->recordAnimationView());
    EXPECT_EQ(
        overlay->recordAnimationView()->image(), ui::Image::named(QStringLiteral("ic_record_n")));

    // The level is changed before the clock because the ring is placed on a tick. Its inset is 30
    // points at level 0 and 15 at level 0.5.
    meter.level = 0;
    // 1.001 + 49.201 gives 50.202 s. Both countdown checks fit the time left to 60 s, rounded up:
    // 9.798 shows 10 here, and 0.198 shows 1 at 59.802 s.
    sys::Clock::advance(49.201);  // 50.2 s
    EXPECT_EQ(overlay->countdownLable()->text(), QStringLiteral("10"));
    EXPECT_EQ(overlay->countdownLable()->superview(), overlay->showView());
    // The countdown takes the place of the picture in the circle, so the two are not shown
    // together.
    EXPECT_EQ(overlay->recordAnimationView()->superview(), nullptr);
    // Silence: the ring hides behind the white circle.
    EXPECT_EQ(overlay->roundView()->frame(), ui::Rect(30, 30, 145, 145));
    ASSERT_TRUE(overlay->snapshot().savePng(
        testsupport::screenshotPath("record-overlay-countdown@2x.png")));
    sys::Clock::advance(9.6);  // 59.8 s
    EXPECT_EQ(overlay->countdownLable()->text(), QStringLiteral("1"));

    overlay->recordButtonTouchUpInside();
    EXPECT_FALSE(overlay->isTicking());
    // Releasing the button stops the clock but keeps the recorded length readable. Another
    // simulated second must not add to it.
    const double stoppedAt = overlay->timelength();
    sys::Clock::advance(1);
    EXPECT_EQ(overlay->timelength(), stoppedAt);

    // A new press starts over with the picture and seconds back in the circle.
    overlay->recordButtonTouchDown();
    EXPECT_EQ(overlay->timelength(), 0.0);
    EXPECT_EQ(overlay->recordAnimationView()->superview(), overlay->showView());
    EXPECT_EQ(overlay->countdownLable()->superview(), nullptr);
    // Releasing outside the button has to stop the ticking just as releasing inside does.
    overlay->recordButtonTouchUpOutside();
    EXPECT_FALSE(overlay->isTicking());
}
