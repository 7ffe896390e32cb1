// The app's segmented control with title pictures for the normal and selected state, the
// colour-picture button and badge pictures pinned to a view's corners.
#include "kit/UIViewRedPoint.h"
#include "kit/ZQBGButton.h"
#include "kit/ZQSegmentedControl.h"

#include "framework/UIImagenuvo.h"
#include "framework/nibLoader.h"

#include "sys/Format.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The font is the same for every run of a title, so normal and selected titles differ only in
// colour and take up the same room.
ui::TextAttributes segAttrs(const ui::Color &color)
{
    ui::TextAttributes a;
    a.font = ui::Font::system(13);
    a.color = color;
    return a;
}

// "name(count)" with the count in orange, or all in white for the selected state.
ui::AttributedString segTitle(const QString &name, int count, bool selected)
{
    const ui::Color text = selected ? ui::Color::whiteColor() : ui::Color::rgb(60, 61, 61);
    const ui::Color number = selected ? ui::Color::whiteColor() : ui::Color::rgb(255, 145, 0);
    // Built as three runs so that only the number changes colour: for 待支付 and 3 the text is
    // 待支付(3), with the name and both brackets in the text colour.
    ui::AttributedString title(name + QStringLiteral("("), segAttrs(text));
    title.append(QString::number(count), segAttrs(number));
    title.append(QStringLiteral(")"), segAttrs(text));
    return title;
}

// Draws the title again at the segment's current width and the control's height, and the tests
// compare the result with the control's own picture. The size is part of the picture, so this has
// to be called with the control at its final size.
ui::Image segExpected(ZQSegmentedControl *c, const ui::AttributedString &t, int index)
{
    return UIImagenuvo::imageFromAttributtedText(
        t, ui::Size(c->segmentedWidthWithIndex(index), c->height()));
}

class SegmentsBadges : public ::testing::Test {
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

TEST_F(SegmentsBadges, EveryWayOfMakingTheControlGivesTheOrangeTwentyNinePointBox)
{
    // The name must be registered before load() can build the control. It is unregistered at the
    // end so that the registration does not carry over into other tests.
    ZQSegmentedControl::registerNib();
    auto made = std::unique_ptr<ui::View>(nibLoader::load(ZQSegmentedControl::kNibName,
        sys::Value(sys::Dictionary::create(
            {{QStringLiteral("frame"),
                 sys::Value(sys::Array::create(
                     {sys::Value(10), sys::Value(20), sys::Value(300), sys::Value(40)}))},
                {QStringLiteral("items"),
                    sys::Value(sys::Array::create({sys::Value(QStringLiteral("甲")),
                        sys::Value(QStringLiteral("乙"))}))}}))));
    // load() returns a plain view, so the cast proves the type. Ownership stays with made.
    auto *fromNib = dynamic_cast<ZQSegmentedControl *>(made.get());
    ASSERT_NE(fromNib, nullptr);
    ZQSegmentedControl withItems({QStringLiteral("a"), QStringLiteral("b")});
    ZQSegmentedControl withFrame(ui::Rect(5, 6, 200, 50), {QStringLiteral("a")}, nullptr);
    for (ZQSegmentedControl *c : {fromNib, &withItems, &withFrame}) {
        // The height is 29 whatever was asked for: 40 in the nib data, 50 in the frame constructor
        // and nothing at all in the items constructor.
        EXPECT_EQ(c->height(), 29);
        EXPECT_EQ(c->borderWidth(), 1);
        EXPECT_EQ(c->borderColor(), ui::Color::rgb(252, 126, 35));
        EXPECT_EQ(c->cornerRadius(), 4);
        EXPECT_TRUE(c->clipsToBounds());
        // Plain items do not count as attributed titles, so the list starts empty.
        EXPECT_TRUE(c->attributedTitles().isEmpty());
    }
    // Only the height is overridden. The origin and the width of the requested frame are kept.
    EXPECT_EQ(fromNib->frame(), ui::Rect(10, 20, 300, 29));
    EXPECT_EQ(fromNib->numberOfSegments(), 2);
    EXPECT_EQ(withFrame.frame(), ui::Rect(5, 6, 200, 29));
    nibLoader::unregisterNib(ZQSegmentedControl::kNibName);
}

TEST_F(SegmentsBadges, SelectionFromCodeOrTapSwapsTheTwoSegmentsPictures)
{
    auto *control = new ZQSegmentedControl(ui::Rect(20, 100, 300, 40),
        {QStringLiteral("待支付"), QStringLiteral("已支付"), QStringLiteral("全部")}, &window);
    control->setTintColor(ui::Color::rgba(1, 0.5, 0, 1));  // as the order list tints it
    // The selection is made before the titles exist, so setAttributedTitle has to look at the
    // current selection and give segment 0 its selected picture at once.
    control->setSelectedSegmentIndex(0);
    // Produces 待支付(3) for segment 0 and 已支付(4) for segment 1. The third segment is left with plain
    // text on purpose, for the checks further down.
    for (int i = 0; i < 2; ++i)
        control->setAttributedTitle(
            segTitle(i ? QStringLiteral("已支付") : QStringLiteral("待支付"), i + 3, false),
            segTitle(i ? QStringLiteral("已支付") : QStringLiteral("待支付"), i + 3, true), i);
    const auto normal = control->attributedTitles();
    const auto selected = control->selectedAttributedTitles();
    // The lists hold only the segments that were given titles, so there are two entries for three
    // segments.
    ASSERT_EQ(normal.size(), 2);
    EXPECT_EQ(control->imageForSegmentAtIndex(0), segExpected(control, selected[0], 0));
    EXPECT_EQ(control->imageForSegmentAtIndex(1), segExpected(control, normal[1], 1));
    // 300 points shared by three segments.
    EXPECT_EQ(control->segmentedWidthWithIndex(1), 100.0f);

    // A change touches two segments: the one left goes back to its normal picture and the new one
    // takes its selected picture.
    control->setSelectedSegmentIndex(1);
    EXPECT_EQ(control->imageForSegmentAtIndex(0), segExpected(control, normal[0], 0));
    EXPECT_EQ(control->imageForSegmentAtIndex(1), segExpected(control, selected[1], 1));

    // The tap is aimed at the centre of a segment, so the layout has to be settled first.
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::tap(control, control->segmentRect(0).center()));
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(control->imageForSegmentAtIndex(0), segExpected(control, selected[0], 0));
    EXPECT_EQ(control->imageForSegmentAtIndex(1), segExpected(control, normal[1], 1));

    // A segment without titles keeps its text; leaving "no segment" touches nothing.
    ASSERT_TRUE(ui::test::tap(control, control->segmentRect(2).center()));
    EXPECT_TRUE(control->imageForSegmentAtIndex(2).isNull());
    EXPECT_EQ(control->titleForSegmentAtIndex(2), QStringLiteral("全部"));
    EXPECT_EQ(control->imageForSegmentAtIndex(0), segExpected(control, normal[0], 0));
    // The selection goes from 2 to none to 1. With nothing selected there is no earlier segment to
    // restore, and the marker value must not be used as an index into the titles.
    control->setSelectedSegmentIndex(ui::SegmentedControl::kNoSegment);
    control->setSelectedSegmentIndex(1);
    EXPECT_EQ(control->imageForSegmentAtIndex(1), segExpected(control, selected[1], 1));

    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(control, testsupport::screenshotPath("zq-segmented@2x.png")));
}

TEST_F(SegmentsBadges, SettingAnIndexTwiceReplacesItsPair)
{
    // No segment is selected in this test, which is why the last check expects the normal picture
    // for segment 0.
    ZQSegmentedControl control(
        ui::Rect(0, 0, 200, 29), {QStringLiteral("a"), QStringLiteral("b")}, nullptr);
    control.setAttributedTitle(
        segTitle(QStringLiteral("a"), 1, false), segTitle(QStringLiteral("a"), 1, true), 0);
    control.setAttributedTitle(
        segTitle(QStringLiteral("b"), 2, false), segTitle(QStringLiteral("b"), 2, true), 1);
    // The third call names an index that is already filled. It has to replace the entry in both
    // lists: appending would leave three entries and keep a(1) in front.
    control.setAttributedTitle(
        segTitle(QStringLiteral("c"), 9, false), segTitle(QStringLiteral("c"), 9, true), 0);
    ASSERT_EQ(control.attributedTitles().size(), 2);
    ASSERT_EQ(control.selectedAttributedTitles().size(), 2);
    EXPECT_EQ(control.attributedTitles()[0].text(), QStringLiteral("c(9)"));
    EXPECT_EQ(control.selectedAttributedTitles()[0].text(), QStringLiteral("c(9)"));
    EXPECT_EQ(control.attributedTitles()[1].text(), QStringLiteral("b(2)"));
    EXPECT_EQ(
        control.imageForSegmentAtIndex(0), segExpected(&control, control.attributedTitles()[0], 0));
}

TEST_F(SegmentsBadges, ColourButtonTurnsItsColourIntoAPicture)
{
    // Without a colour the button still gets its rounded, clipped shape but no background picture.
    std::unique_ptr<ZQBGButton> plain(ZQBGButton::buttonWithBGColor(std::nullopt));
    EXPECT_EQ(plain->cornerRadius(), 3);
    EXPECT_TRUE(plain->clipsToBounds());
    EXPECT_TRUE(plain->backgroundImage().isNull());
    EXPECT_EQ(plain->buttonType(), ui::Button::Type::Custom);

    const ui::Color orange = ui::Color::rgb(255, 145, 0);
    std::unique_ptr<ZQBGButton> coloured(ZQBGButton::buttonWithBGColor(orange));
    ZQBGButton fromLayout(ui::Rect(0, 0, 100, 40), orange, nullptr);
    // The factory and the frame constructor have to end in the same state.
    for (ZQBGButton *b : {coloured.get(), &fromLayout}) {
        EXPECT_EQ(b->backgroundImage().size(), ui::Size(4, 4));
        EXPECT_EQ(b->backgroundImage(), UIImagenuvo::imageWithColor(orange, ui::Size(4, 4)));
        // The colour lives in the 4 by 4 picture alone, and the background colour itself is
        // cleared.
        EXPECT_EQ(b->backgroundColor(), ui::Color::clear());
        EXPECT_EQ(b->cornerRadius(), 3);
    }
    // The constructor without a colour acts like the factory given no colour.
    ZQBGButton bare(ui::Rect(0, 0, 10, 10), nullptr);
    EXPECT_TRUE(bare.backgroundImage().isNull());
}

TEST_F(SegmentsBadges, BadgesKeepTheirPlaceAsTheViewGrows)
{
    const ui::Image dot = ui::Image::named(QStringLiteral("ic_red_point"));
    ASSERT_FALSE(dot.isNull());
    // A badge keeps the size of its picture, so every expected origin below is worked out from it.
    const ui::Size d = dot.size();
    auto *box = new ui::View(ui::Rect(40, 80, 120, 80), &window);
    box->setBackgroundColor(ui::Color::rgb(235, 236, 237));
    // Each row pairs a call that adds a badge with a formula for its origin. The formula takes the
    // box size, so one table serves both sizes. For the first row the badge's right edge is at 103
    // in a box 120 wide and at 243 in one 260 wide.
    const struct {
        const char *name;
        std::function<ui::ImageView *()> add;
        std::function<ui::Point(const ui::Size &)> origin;  // for the box's size
    } cases[] = {
        {"right and top", [&] { return UIViewRedPoint::addRedPointToRightToTop(box, dot, 17, 17); },
            [d](const ui::Size &s) { return ui::Point(s.width() - 17 - d.width(), 17); }},
        {"left and top", [&] { return UIViewRedPoint::addRedPointToLeftToTop(box, dot, 6, 9); },
            [](const ui::Size &) { return ui::Point(6, 9); }},
        {"off the centre",
            [&] {
                // The first offset moves the badge vertically and the second horizontally: 10 and
                // -20 put its centre 10 points below and 20 points to the left of the box's
                // centre.
                return UIViewRedPoint::addRedPointAlignAxisHorizontalOffsetAlignAxisVerticalOffset(
                    box, dot, 10, -20);
            },
            [d](const ui::Size &s) {
                // Half the badge is taken off because the offsets apply to centres while a frame
                // is given by its corner. In the 120 by 80 box the badge's centre lands on (40,
                // 50).
                return ui::Point(
                    s.width() / 2 - 20 - d.width() / 2, s.height() / 2 + 10 - d.height() / 2);
            }},
        {"top right corner", [&] { return UIViewRedPoint::addTopRightSlantNewImg(box, dot); },
            [d](const ui::Size &s) { return ui::Point(s.width() - d.width(), 0); }},
        {"top left corner", [&] { return UIViewRedPoint::addTopLeftImg(box, dot); },
            [](const ui::Size &) { return ui::Point(0, 0); }},
    };
    std::vector<ui::ImageView *> badges;
    // All five are added once, at the first size, and are not added again after the box grows.
    // Their later positions can only come from layout.
    for (const auto &c : cases)
        badges.push_back(c.add());
    for (const ui::Size size : {ui::Size(120, 80), ui::Size(260, 150)}) {
        // The top left corner stays put, so only the size can move the badges.
        box->setFrame(ui::Rect(box->frame().topLeft(), size));
        ui::test::layoutAll();
        for (size_t i = 0; i < badges.size(); ++i) {
            // Names the badge in a failure message, since all of them are compared on the same
            // line.
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(badges[i]->superview(), box);
            EXPECT_EQ(badges[i]->frame(), ui::Rect(cases[i].origin(size), d));
        }
    }

    auto *button = ZQBGButton::buttonWithBGColor(ui::Color::rgb(255, 145, 0));
    window.addSubview(button);
    button->setFrame(ui::Rect(40, 300, 200, 44));
    button->setTitle(QStringLiteral("获取验证码"));
    button->setTitleColor(ui::Color::whiteColor());
    // A button can carry a badge like a plain view: here its right edge lies 4 points inside the
    // 200 point width.
    UIViewRedPoint::addRedPointToRightToTop(button, dot, 4, 4);
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("zq-bgbutton-badges@2x.png")));
}
