// Score stars and the arrow bubble: which picture each star shows, star geometry from the
// view's size, and where the bubble's arrow tip lands.
#include "framework/AwardImageView.h"
#include "framework/StarImageView.h"

#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// "F" full, "H" half, "G" grey for each star, left to right.
QString starPictures(StarImageView &stars)
{
    const QImage full = ui::Image::named(stars.paddingImageWholeName()).pixels();
    const QImage half = ui::Image::named(stars.starImagehalfName()).pixels();
    const QImage grey = ui::Image::named(stars.backgroundImageWholeName()).pixels();
    QString out;
    for (int i = 0; i < 5; ++i) {
        const QImage shown = stars.star(i)->image().pixels();
        out += shown == full ? u'F' : shown == half ? u'H' : shown == grey ? u'G' : u'?';
    }
    return out;
}

}  // namespace

TEST(StarImageViewTest, ScoresPickFullHalfAndGreyStars)
{
    StarImageView stars(ui::Rect(0, 0, 67, 11), false);
    stars.setDisance(2);
    const struct {
        float score;
        const char *pictures;
    } cases[] = {
        {0, "GGGGG"},
        {0.49f, "GGGGG"},
        {0.5f, "HGGGG"},
        {3.4f, "FFFGG"},
        {3.7f, "FFFHG"},
        {4.5f, "FFFFH"},
        {5, "FFFFF"},
    };
    for (const auto &c : cases) {
        stars.setScore(c.score);
        stars.layoutIfNeeded();
        EXPECT_EQ(starPictures(stars), QString::fromLatin1(c.pictures)) << c.score;
    }
    // The review list's size: five 11-point stars at 0, 14, 28, 42 and 56.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stars.star(i)->frame(), ui::Rect(i * 14, 0, 11, 11)) << i;
        EXPECT_EQ(stars.star(i)->tag(), StarImageView::kFirstStarTag + i);
    }
    EXPECT_TRUE(stars.image().isNull());
}

TEST(StarImageViewTest, APictureMissingFromTheBundleEndsTheLayout)
{
    // A missing picture gives an empty image every time: asking for it again on each pass made
    // every pass ask for another, until the stack ran out.
    StarImageView stars(ui::Rect(0, 0, 67, 11), false);
    stars.setPaddingImageWholeName(QStringLiteral("no_such_star"));
    stars.setScore(3);
    stars.layoutIfNeeded();
    EXPECT_TRUE(stars.star(0)->image().isNull());
    EXPECT_FALSE(stars.star(4)->image().isNull());
}

TEST(StarImageViewTest, GeometryFromTheViewSize)
{
    StarImageView narrow(ui::Rect(0, 0, 40, 11), true);
    narrow.layoutIfNeeded();
    EXPECT_NEAR(narrow.star(0)->frame().width(), 5.6, 1e-9);
    EXPECT_NEAR(narrow.star(1)->frame().x(), 8.6, 1e-9);
    EXPECT_NEAR(narrow.star(4)->frame().x(), 4 * 8.6, 1e-9);

    StarImageView tall(ui::Rect(0, 0, 100, 31), true);
    tall.layoutIfNeeded();
    EXPECT_EQ(tall.star(2)->frame().height(), 11);
    EXPECT_EQ(tall.star(2)->frame().y(), 10) << "centred: 31 / 2 - 11 / 2";

    // The plain initialiser has no pictures and no spacing until told.
    StarImageView plain(ui::Rect(0, 0, 67, 11));
    EXPECT_EQ(plain.disance(), 0);
    EXPECT_TRUE(plain.paddingImageWholeName().isEmpty());
}

TEST(AwardImageViewTest, ArrowTipAtTheFractionOrTheCornerLength)
{
    AwardImageView bubble(ui::Rect(0, 0, 200, 60), 0.5);
    EXPECT_DOUBLE_EQ(bubble.distance(), 100);
    const QPainterPath path = bubble.outline(bubble.bounds());
    EXPECT_TRUE(path.contains(QPointF(100, 3))) << "just below the tip";
    EXPECT_FALSE(path.contains(QPointF(96, 3)));
    EXPECT_FALSE(path.contains(QPointF(100, 1.5))) << "the tip is 2 points down";
    EXPECT_TRUE(path.contains(QPointF(10, 30))) << "the body";
    EXPECT_FALSE(path.contains(QPointF(10, 5))) << "above the body beside the arrow";
    EXPECT_FALSE(path.contains(QPointF(0.3, 59.7))) << "rounded corner";

    bubble.setCornerLength(30);
    const QPainterPath moved = bubble.outline(bubble.bounds());
    EXPECT_TRUE(moved.contains(QPointF(30, 3)));
    EXPECT_FALSE(moved.contains(QPointF(100, 3)));
}

TEST(StarAndBubbleScreenshots, Render)
{
    ui::Window window;
    window.setBackgroundColor(ui::Color::whiteColor());
    window.makeKeyAndVisible();
    auto *page = new ui::View(ui::Rect(0, 0, 240, 140), &window);
    page->setBackgroundColor(ui::Color::whiteColor());
    const float scores[] = {0, 3.7f, 5};
    for (int i = 0; i < 3; ++i) {
        auto *stars = new StarImageView(ui::Rect(20, 15 + i * 20, 67, 11), false);
        stars->setDisance(2);
        stars->setScore(scores[i]);
        page->addSubview(stars);
    }
    auto *bubble = new AwardImageView(ui::Rect(20, 80, 200, 50), 0.5);
    bubble->setAlpha(0.8);
    page->addSubview(bubble);
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(page, testsupport::screenshotPath("stars-and-bubble@2x.png")));
}
