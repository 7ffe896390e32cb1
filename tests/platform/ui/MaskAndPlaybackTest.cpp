// View masks from images, and image animations that run in the default run-loop mode only.
#include "ui/Animator.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include "sys/RunLoop.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A 20 x 20 point bubble shape at @2x: opaque except its left 6 points.
Image maskAndPlaybackBubble()
{
    QImage px(40, 40, QImage::Format_ARGB32_Premultiplied);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.fillRect(12, 0, 28, 40, Qt::black);
    p.end();
    return Image(px, 2).stretchable(10, 10);
}

QColor maskAndPlaybackPixel(const Image &img, double x, double y)
{
    return img.pixels().pixelColor(int(x * img.scale()), int(y * img.scale()));
}

// The colour of the frame an image view shows now.
QColor maskAndPlaybackFrameColor(const ImageView *view)
{
    return view->currentFrame().pixels().pixelColor(0, 0);
}

Image maskAndPlaybackFrames()
{
    return Image::animated(
        {Image::solid(Color::red(), Size(4, 4)), Image::solid(Color::green(), Size(4, 4)),
            Image::solid(Color::blue(), Size(4, 4))},
        0.3);
}

}  // namespace

TEST(ViewMask, AStretchedMaskShowsThePictureOnlyInsideItsShape)
{
    View container(Rect(0, 0, 140, 100));
    container.setBackgroundColor(Color::whiteColor());
    auto *picture = new ImageView(Image::solid(Color::red(), Size(10, 10)), &container);
    picture->setFrame(Rect(10, 10, 120, 80));
    auto *mask = new ImageView(maskAndPlaybackBubble());
    // Two points inside the picture on every side, as chat bubbles frame their photos.
    mask->setFrame(picture->bounds().adjusted(2, 2, -2, -2));
    picture->setMaskView(mask);
    EXPECT_EQ(picture->maskView(), mask);

    // Drawn inside a superview (the path the screen takes) and on its own (snapshots).
    const Image inWindow = test::grab(&container);
    const Image alone = picture->snapshot(2);
    struct Probe {
        double x, y;
        bool red;
    };
    const Probe probes[] = {
        {1, 40, false},  // the 2-point margin
        {5, 40, false},  // the mask's transparent left part
        {9, 40, true},  // just inside the shape
        {60, 40, true},  // the stretched middle
        {117, 40, true}, {119, 40, false},  // right margin
        {60, 1, false},  // top margin
        {60, 79, false},  // bottom margin
    };
    for (const Probe &pr : probes) {
        SCOPED_TRACE(testing::Message() << pr.x << ", " << pr.y);
        const QColor a = maskAndPlaybackPixel(inWindow, pr.x + 10, pr.y + 10);
        EXPECT_EQ(a == QColor(Qt::red), pr.red) << a.name().toStdString();
        if (!pr.red) {
            EXPECT_EQ(a, QColor(Qt::white));
        }
        EXPECT_EQ(maskAndPlaybackPixel(alone, pr.x, pr.y).alpha() == 255, pr.red);
    }

    // A new mask replaces the old one; none shows the whole picture again.
    auto *whole = new View(picture->bounds());
    whole->setBackgroundColor(Color::black());
    picture->setMaskView(whole);
    EXPECT_EQ(maskAndPlaybackPixel(picture->snapshot(2), 1, 1), QColor(Qt::red));
    picture->setMaskView(nullptr);
    EXPECT_EQ(picture->maskView(), nullptr);
    EXPECT_EQ(maskAndPlaybackPixel(test::grab(&container), 11, 11), QColor(Qt::red));
}

TEST(ImagePlayback, DefaultModeFramesPauseWhileTrackingAndResumeFromTheSameFrame)
{
    testsupport::VirtualClockScope clock;
    ImageView paused(maskAndPlaybackFrames());
    paused.setAnimatesWhileTracking(false);
    ImageView running(maskAndPlaybackFrames());
    ASSERT_TRUE(paused.isAnimating());
    ASSERT_TRUE(running.isAnimating());

    test::advance(0.101);
    EXPECT_EQ(maskAndPlaybackFrameColor(&paused), QColor(Qt::green));
    sys::RunLoop::setTracking(true);
    test::advance(0.55);
    EXPECT_EQ(maskAndPlaybackFrameColor(&paused), QColor(Qt::green));
    // A common-mode view went on meanwhile (0.651 s: the seventh frame, red).
    EXPECT_EQ(maskAndPlaybackFrameColor(&running), QColor(Qt::red));
    sys::RunLoop::setTracking(false);
    test::advance(0.001);
    EXPECT_EQ(maskAndPlaybackFrameColor(&paused), QColor(Qt::blue));
    test::advance(0.1);
    EXPECT_EQ(maskAndPlaybackFrameColor(&paused), QColor(Qt::red));
    EXPECT_TRUE(paused.isAnimating());
}

TEST(ImagePlayback, TheRunLoopTracksWhileAFlickDecelerates)
{
    testsupport::VirtualClockScope clock;
    Window window;
    window.makeKeyAndVisible();
    auto *scroll = new ScrollView(Rect(0, 0, 375, 600), &window);
    scroll->setContentSize(Size(375, 3000));
    auto *gif = new ImageView(maskAndPlaybackFrames(), scroll);
    gif->setFrame(Rect(10, 10, 60, 60));
    gif->setAnimatesWhileTracking(false);

    ASSERT_TRUE(test::drag(scroll, Point(100, 500), Point(100, 300), 5, 0.1));
    ASSERT_TRUE(scroll->isDecelerating());
    EXPECT_TRUE(sys::RunLoop::isTracking());
    const QColor held = maskAndPlaybackFrameColor(gif);
    // A deceleration lasts at least 0.2 s; a free GIF would have moved on a frame by now.
    test::advance(0.15);
    ASSERT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(maskAndPlaybackFrameColor(gif), held);
    test::advance(3);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_FALSE(sys::RunLoop::isTracking());
    const QColor after = maskAndPlaybackFrameColor(gif);
    test::advance(0.1);
    EXPECT_NE(maskAndPlaybackFrameColor(gif), after);
}
