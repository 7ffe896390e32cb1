// The rating bar row of the review summary and the flat bar inside it.
#include "framework/UIColorQMConstant.h"
#include "institution/CustomProgressView.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/StarRateIProgressView.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include <cmath>
#include <limits>

namespace {

using institutiontest::InstitutionFixture;

// Checks the row's layout, then the bar inside it, alone and as part of a row. The bar fills the
// rate times its width for rates from 0 to 1 and stays empty for others. Fills are verified in
// pictures with two pixels per point, so the probed positions are given in points and doubled, or
// directly in pixels. The last test repeats this for whole rows, in the window's coordinates.
class RatingRowTest : public InstitutionFixture { };

QColor qcolour(const ui::Color &c)
{
    return c.toQColor();
}

bool nearColour(const QColor &a, const QColor &b)
{
    // The limit of 9 applies to the sum over red, green and blue, for example 3 in each. Alpha is
    // not compared.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
        + std::abs(a.blue() - b.blue())
        <= 9;
}

TEST_F(RatingRowTest, TheRowPlacesItsTextsAndBarAroundTheRowsMiddle)
{
    StarRateIProgressView row(ui::Rect(35, 70, 305, 20));
    // In a row 20 high, labels of 14 start at 3 and the bar of 10 at 5, so they share the middle
    // at 10. The bar runs from 35 to 35 + 220 = 255, which leaves 5 points before the count at
    // 260.
    EXPECT_EQ(row.deLabel()->frame(), ui::Rect(0, 3, 30, 14));
    EXPECT_EQ(row.countLabel()->frame(), ui::Rect(260, 3, 40, 14));
    EXPECT_EQ(row.progress()->frame(), ui::Rect(35, 5, 305 - 85, 10));
    // Half the bar's height makes its ends round, and clipping is what cuts the fill to that
    // shape.
    EXPECT_DOUBLE_EQ(row.progress()->cornerRadius(), 5);
    EXPECT_TRUE(row.progress()->clipsToBounds());
    EXPECT_EQ(row.progress()->progressTintColor(), UIColorQMConstant::zq_orange_600());
    EXPECT_EQ(row.progress()->trackTintColor(), UIColorQMConstant::zq_gray_200());
    EXPECT_EQ(row.backgroundColor(), ui::Color::whiteColor());

    row.setStarText(QStringLiteral("好评"), 0.25, QStringLiteral("30条"));
    EXPECT_EQ(row.deLabel()->text(), QStringLiteral("好评"));
    EXPECT_EQ(row.countLabel()->text(), QStringLiteral("30条"));
    EXPECT_DOUBLE_EQ(row.progress()->progress(), 0.25);
}

TEST_F(RatingRowTest, TheBarFillsItsShareFromTheLeftAndNothingOutsideZeroToOne)
{
    struct Case {
        double rate;
        double fill;  // points of a 200-point bar
    };
    // A rate above 1 gives an empty bar, not a full one, unlike the ring, which holds 1.3 at 1.
    // Exactly 1 is still valid and fills all 200 points.
    const Case cases[] = {
        {0.25, 50},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1.5, 0},
        {-0.1, 0},
        {1, 200},
    };
    auto *bar = new CustomProgressView(ui::Rect(0, 0, 200, 10));
    window->addSubview(bar);
    bar->setProgressTintColor(ui::Color::red());
    bar->setTrackTintColor(ui::Color::blue());
    for (const Case &c : cases) {
        // One bar serves all the cases, so the NaN after 0.25 also has to remove the 50 points
        // filled before.
        bar->setProgress(c.rate);
        EXPECT_DOUBLE_EQ(bar->fillWidth(), c.fill) << c.rate;
        const QImage image = pixelsOf(bar);
        // 45 and 55 lie on either side of the edge at 50, the other two near the ends of the bar.
        for (const double x : {10.0, 45.0, 55.0, 190.0}) {
            const QColor want = x < c.fill ? QColor(Qt::red) : QColor(Qt::blue);
            EXPECT_TRUE(nearColour(image.pixelColor(int(x * 2), 10), want))
                << c.rate << " at " << x;
        }
    }
    // No colour given: the platform's green over light grey.
    CustomProgressView plain;
    // An empty optional selects the built-in colour; the track here was never given one.
    plain.setProgressTintColor(std::nullopt);
    EXPECT_EQ(plain.progressTintColor(), ui::Color::rgb(76, 217, 100));
    EXPECT_EQ(plain.trackTintColor(), ui::Color::rgb(183, 183, 183));
}

TEST_F(RatingRowTest, APictureBecomesThePatternOfTheFill)
{
    auto *bar = new CustomProgressView(ui::Rect(0, 0, 100, 10));
    window->addSubview(bar);
    bar->setProgress(0.5);
    bar->setProgressImage(ui::Image::solid(ui::Color::green(), ui::Size(20, 10)));
    const QImage image = pixelsOf(bar);
    // Pixel 40 is point 20, just past the first tile of the 20-point picture, so the pattern has
    // to cover more than one tile. Pixel 160 is point 80, beyond the fill's end at 50.
    EXPECT_TRUE(nearColour(image.pixelColor(40, 10), QColor(Qt::green)));
    EXPECT_TRUE(nearColour(image.pixelColor(160, 10), qcolour(bar->trackTintColor())));
}

TEST_F(RatingRowTest, ThreeRowsQuarterEmptyAndFull)
{
    struct Row {
        const char *text;
        double rate;
        const char *count;
    };
    // NaN is what 0 / 0 yields, the share when there are no reviews, and its bar must stay empty.
    const Row rows[] = {
        {"好评", 30.0 / 120, "30条"},
        {"中评", std::numeric_limits<double>::quiet_NaN(), "0条"},
        {"差评", 1, "120条"},
    };
    double y = 70;
    for (const Row &r : rows) {
        auto *row = new StarRateIProgressView(ui::Rect(35, y, 375 - 70, 20));
        row->setStarText(QString::fromUtf8(r.text), r.rate, QString::fromUtf8(r.count));
        window->addSubview(row);
        y += 25;
    }
    const QImage image = pixelsOf(window.get());
    const QColor orange = qcolour(UIColorQMConstant::zq_orange_600());
    const QColor grey = qcolour(UIColorQMConstant::zq_gray_200());
    // The bars start at x 70 and are 220 wide.
    EXPECT_TRUE(nearColour(image.pixelColor((70 + 40) * 2, 80 * 2), orange));
    // A quarter of 220 is 55, so the first bar is orange at 40 and grey at 80. The rows start at
    // 70, 95 and 120, which puts their middles at 80, 105 and 130.
    EXPECT_TRUE(nearColour(image.pixelColor((70 + 80) * 2, 80 * 2), grey));
    EXPECT_TRUE(nearColour(image.pixelColor((70 + 40) * 2, 105 * 2), grey));
    EXPECT_TRUE(nearColour(image.pixelColor((70 + 200) * 2, 130 * 2), orange));
    screenshot(QStringLiteral("rating_rows"));
}

}  // namespace
