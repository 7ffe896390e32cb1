// The circular progress ring: where its band ends, how it clamps, and what it draws.
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQCircularProgressView.h"
#include "ui/Window.h"

#include <cmath>

namespace {

using institutiontest::InstitutionFixture;

// Checks the ring through the values it reports and through the pixels it draws. The drawing tests
// put a ring in the fixture's window, take a picture with pixelsOf and probe single points with
// colourAt or onBand. Positions are given in points and the pictures hold two pixels per point, so
// both helpers would probe wrong places at another scale. The last test checks no colours and only
// takes a screenshot.
class ProgressRingTest : public InstitutionFixture { };

// The track, band and disc colours repeat the class defaults. If a default changes, these have to
// change too, or the drawing tests fail although the shape is right.
const QColor kTrack(0xE6, 0xE6, 0xE6);
const QColor kBand(0x61, 0x87, 0xDC);
const QColor kWhite(255, 255, 255);

// The colour at a point of a 2x picture, within a small tolerance of antialiasing.
::testing::AssertionResult colourAt(const QImage &image, double x, double y, const QColor &want)
{
    // Doubling turns points into pixels, 47.5 into 95. The point must lie inside the view: on a
    // 100-point ring x = 100 would be pixel 200, one past the last.
    const QColor got = image.pixelColor(int(x * 2), int(y * 2));
    const int diff = std::abs(got.red() - want.red()) + std::abs(got.green() - want.green())
        + std::abs(got.blue() - want.blue()) + std::abs(got.alpha() - want.alpha());
    // The limit applies to the sum over the four channels, for example 3 in each. Track and white
    // differ by 3 * 25 = 75, so they can't be mistaken for each other.
    if (diff <= 12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "at (" << x << ", " << y << ") " << qPrintable(got.name(QColor::HexArgb)) << " not "
        << qPrintable(want.name(QColor::HexArgb));
}

// The colour in the middle of the default band of a 100-point ring, at an angle in degrees
// from three o'clock, clockwise.
::testing::AssertionResult onBand(const QImage &image, double degrees, const QColor &want)
{
    // As y grows downwards, a growing angle runs clockwise: -90 gives (50, 3) at twelve o'clock
    // and 0 gives (97, 50) at three.
    const double radians = degrees * M_PI / 180;
    return colourAt(image, 50 + 47 * std::cos(radians), 50 + 47 * std::sin(radians), want);
}

TEST_F(ProgressRingTest, TheBandEndsClockwiseFromTwelveAndProgressIsClamped)
{
    struct Case {
        double progress;
        double stored;
        double endAngle;
    };
    // The end angle is -90 + 360 * progress, so 0.25 ends at 0 and 1 at 270. Values outside 0 to 1
    // are stored as the nearer bound, and NaN is stored as 0.
    const Case cases[] = {
        {0, 0, -90},
        {0.25, 0.25, 0},
        {0.5, 0.5, 90},
        {1, 1, 270},
        {-0.2, 0, -90},
        {1.3, 1, 270},
        {std::nan(""), 0, -90},
    };
    for (const Case &c : cases) {
        ZQCircularProgressView ring;
        ring.setProgress(c.progress);
        EXPECT_DOUBLE_EQ(ring.progress(), c.stored) << c.progress;
        EXPECT_DOUBLE_EQ(ring.endAngle(), c.endAngle) << c.progress;
    }
    ZQCircularProgressView ring;
    EXPECT_EQ(ring.frame(), ui::Rect(0, 0, 44, 44));
    // The ratio is held between 0 and 1 in the same way, so the band can't become negative or
    // wider than the radius.
    ring.setThicknessRatio(-1);
    EXPECT_DOUBLE_EQ(ring.thicknessRatio(), 0);
    ring.setThicknessRatio(4);
    EXPECT_DOUBLE_EQ(ring.thicknessRatio(), 1);
}

TEST_F(ProgressRingTest, DefaultsComeFromTheClassAndAChangeReachesNewRingsOnly)
{
    ZQCircularProgressView before;
    EXPECT_DOUBLE_EQ(before.thicknessRatio(), 0.12);
    EXPECT_EQ(before.roundedHead(), 0);
    EXPECT_EQ(before.showShadow(), 0);
    EXPECT_EQ(before.innerBackgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(before.outerBackgroundColor(), ui::Color::hex(0xE6E6E6));
    EXPECT_FALSE(before.progressFillColor().has_value());
    // Both ends of the gradient share one colour, so a default band is plain. With no fill colour
    // set, the gradient is what gets drawn.
    EXPECT_EQ(before.progressTopGradientColor(), ui::Color::hex(0x6187DC));
    EXPECT_EQ(before.progressBottomGradientColor(), ui::Color::hex(0x6187DC));
    EXPECT_TRUE(before.backgroundColor().isClear());

    // Takes a copy, because defaults() hands out the object shared by the class. It is put back
    // before the expectations, which also shows that a ring copies the defaults when it is made.
    const ZQCircularProgressView::Defaults saved = ZQCircularProgressView::defaults();
    ZQCircularProgressView::defaults().roundedHead = 1;
    ZQCircularProgressView::defaults().progressFillColor = ui::Color::red();
    ZQCircularProgressView after;
    ZQCircularProgressView::defaults() = saved;
    EXPECT_EQ(after.roundedHead(), 1);
    EXPECT_EQ(after.progressFillColor(), ui::Color::red());
    EXPECT_EQ(before.roundedHead(), 0) << "a ring already made keeps what it had";
}

TEST_F(ProgressRingTest, DrawsTrackDiscAndBandWithTheDefaults)
{
    auto *ring = new ZQCircularProgressView(ui::Rect(0, 0, 100, 100));
    window->addSubview(ring);
    // Radius 50, band 6 points wide: the band's middle runs at 47 from the centre.
    ring->setProgress(0);
    QImage image = pixelsOf(ring);
    EXPECT_TRUE(colourAt(image, 50, 3, kTrack));
    EXPECT_TRUE(colourAt(image, 50, 50, kWhite));
    EXPECT_TRUE(colourAt(image, 97, 50, kTrack));

    ring->setProgress(0.25);
    // A picture is a snapshot, so a new one is needed after each change of progress.
    image = pixelsOf(ring);
    // Five degrees at a radius of 47 are about 4 points, far enough from the band's end to stay
    // clear of its smoothed edge.
    EXPECT_TRUE(onBand(image, -85, kBand)) << "just after twelve o'clock";
    EXPECT_TRUE(onBand(image, -95, kTrack)) << "just before twelve o'clock";
    EXPECT_TRUE(onBand(image, -5, kBand)) << "just before three o'clock";
    EXPECT_TRUE(onBand(image, 5, kTrack)) << "just past three o'clock";
    EXPECT_TRUE(colourAt(image, 50, 50, kWhite));

    ring->setProgress(1);
    image = pixelsOf(ring);
    for (const auto &[x, y] : {std::pair{50.0, 3.0}, {97.0, 50.0}, {50.0, 97.0}, {3.0, 50.0}})
        EXPECT_TRUE(colourAt(image, x, y, kBand));
}

TEST_F(ProgressRingTest, RoundedHeadsMakeADotAtZeroAndReachPastTheEnd)
{
    auto *ring = new ZQCircularProgressView(ui::Rect(0, 0, 100, 100));
    window->addSubview(ring);
    ring->setThicknessRatio(0.2);  // a 10-point band; its heads have a radius of 5
    ring->setProgress(0);
    // With a 10-point band the middle runs at 45 from the centre, which puts twelve o'clock at
    // (50, 5). That is why these probes don't use onBand and its radius of 47.
    EXPECT_TRUE(colourAt(pixelsOf(ring), 48, 5, kTrack)) << "square ends draw nothing at 0";
    ring->setRoundedHead(1);
    QImage image = pixelsOf(ring);
    EXPECT_TRUE(colourAt(image, 47.5, 5, kBand)) << "left half of the dot";
    EXPECT_TRUE(colourAt(image, 52.5, 5, kBand)) << "right half of the dot";
    // The dot covers y from 0 to 10, so 14 already lies on the inner disc.
    EXPECT_TRUE(colourAt(image, 50, 14, kWhite));

    ring->setProgress(0.25);
    image = pixelsOf(ring);
    // The end head is centred at (95, 50) with a radius of 5, so 2.5 points below is inside it.
    // The start head at (50, 5) reaches x = 47.5 in the same way.
    EXPECT_TRUE(colourAt(image, 95, 52.5, kBand)) << "the end head rounds past three o'clock";
    EXPECT_TRUE(colourAt(image, 47.5, 5, kBand)) << "the start head rounds before twelve";
}

TEST_F(ProgressRingTest, ThicknessBoundsAndAWideViewKeepTheRingCentred)
{
    auto *thin = new ZQCircularProgressView(ui::Rect(0, 0, 100, 100));
    window->addSubview(thin);
    thin->setThicknessRatio(0);
    thin->setProgress(0.5);
    QImage image = pixelsOf(thin);
    // A ratio of 0 leaves no band, and the disc grows to the full radius of 50: even one point
    // from the edge is white.
    EXPECT_TRUE(colourAt(image, 50, 1, kWhite)) << "only the inner disc is left";
    EXPECT_TRUE(colourAt(image, 99, 50, kWhite));

    auto *full = new ZQCircularProgressView(ui::Rect(0, 120, 100, 100));
    window->addSubview(full);
    full->setThicknessRatio(1);
    full->setProgress(0.25);
    image = pixelsOf(full);
    // A ratio of 1 makes the band reach the centre. A quarter then covers the upper right, where
    // (70, 30) lies, and leaves (30, 70) to the track.
    EXPECT_TRUE(colourAt(image, 70, 30, kBand)) << "the band is a pie";
    EXPECT_TRUE(colourAt(image, 30, 70, kTrack)) << "the track is a full disc";

    auto *wide = new ZQCircularProgressView(ui::Rect(0, 240, 200, 100));
    window->addSubview(wide);
    wide->setProgressTopGradientColor(ui::Color::red());
    wide->setProgressBottomGradientColor(ui::Color::blue());
    wide->setProgress(1);
    image = pixelsOf(wide);
    // The shorter side sets the diameter, so in a 200 by 100 view the ring spans x from 50 to 150,
    // and 20 must stay transparent.
    EXPECT_TRUE(colourAt(image, 20, 50, QColor(0, 0, 0, 0))) << "outside the ring";
    EXPECT_TRUE(colourAt(image, 100, 50, kWhite)) << "the disc is in the middle";
    // The middle of the 6-point band on the left, 50 + 3. At half height red and blue mix evenly.
    EXPECT_TRUE(colourAt(image, 53, 50, QColor(128, 0, 127)));
    // These are pixels, not points: (200, 2) is the point (100, 1). One point below the top some
    // blue is already mixed in, hence a bound and not an exact colour.
    const QColor top = image.pixelColor(200, 2);
    const QColor bottom = image.pixelColor(200, 197);
    EXPECT_GT(top.red(), 230) << "the gradient starts at the ring's top";
    EXPECT_GT(bottom.blue(), 230) << "and ends at its bottom";

    // A fill colour wins over the gradient.
    wide->setProgressFillColor(ui::Color::green());
    EXPECT_TRUE(colourAt(pixelsOf(wide), 100, 3, QColor(0, 255, 0)));
}

TEST_F(ProgressRingTest, ThreeRingsWithRoundedHeadsAndShadow)
{
    window->setBackgroundColor(ui::Color::hex(0xF2F4F5));
    double x = 20;
    for (const double progress : {0.0, 0.25, 1.0}) {
        auto *ring = new ZQCircularProgressView(ui::Rect(x, 100, 100, 100));
        ring->setRoundedHead(1);
        ring->setShowShadow(1);
        ring->setThicknessRatio(0.2);
        ring->setProgress(progress);
        window->addSubview(ring);
        // A width of 100 plus a gap of 15 puts the rings at 20, 135 and 250, the last ending at
        // 350.
        x += 115;
    }
    screenshot(QStringLiteral("progress_rings"));
}

}  // namespace
