// Labels, buttons, image views and badges.
#include "ui/BadgeView.h"
#include "ui/Button.h"
#include "ui/DrawingContext.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

// Widths are given in multiples of one measured glyph instead of fixed numbers, so the line counts
// hold whatever font is installed, as long as these characters share one width.
TEST(LabelTest, SizeThatFitsFollowsLinesAndWidth)
{
    Label l;
    l.setFont(Font::system(16));
    l.setText(QStringLiteral("一二三四五六七八九十"));
    const double glyph = lineWidth(QStringLiteral("中"), Font::system(16));
    // A width of 0 means no limit here, so this is the natural size of the text on one line.
    const Size one = l.sizeThatFits(Size(0, 0));
    // Widths are rounded up to whole points. The 0.01 is slack for floating-point noise: a sum of
    // 160.0000001 must give 160, not 161.
    EXPECT_EQ(one.width(), std::ceil(glyph * 10 - 0.01));
    // One line by default, however narrow the box.
    EXPECT_EQ(l.sizeThatFits(Size(glyph * 4.5, 0)).height(), one.height());
    l.setNumberOfLines(0);
    l.setLineBreakMode(LineBreak::WordWrap);
    // Four whole glyphs fit in a width of 4.5, so ten characters break into 4 + 4 + 2, three
    // lines. The limit of two set next cuts the measured height as well.
    const Size three = l.sizeThatFits(Size(glyph * 4.5, 0));
    EXPECT_NEAR(three.height(), 3 * one.height(), 2);
    l.setNumberOfLines(2);
    EXPECT_NEAR(l.sizeThatFits(Size(glyph * 4.5, 0)).height(), 2 * one.height(), 2);
    l.setText(QString());
    // Empty text takes no room at all, not even the height of one line.
    EXPECT_EQ(l.sizeThatFits(Size(100, 100)), Size(0, 0));
}

TEST(LabelTest, TruncatesAndShrinksToFit)
{
    Label l(Rect(0, 0, 0, 30));
    l.setFont(Font::system(16));
    const QString text = QStringLiteral("一二三四五六七八九十");
    l.setText(text);
    const double glyph = lineWidth(QStringLiteral("中"), Font::system(16));
    // Room for five glyphs and one point: four characters plus the ellipsis, which takes the fifth
    // place.
    l.setFrame(Rect(0, 0, glyph * 5 + 1, 30));
    // An assertion rather than an expectation, because the lines below index the first element.
    ASSERT_EQ(l.visibleLines().size(), 1u);
    EXPECT_EQ(l.visibleLines()[0].text, QStringLiteral("一二三四…"));
    l.setLineBreakMode(LineBreak::TruncateHead);
    EXPECT_EQ(l.visibleLines()[0].text, QStringLiteral("…七八九十"));
    // Shrinking: half the width needs a scale of about one half, bounded by the minimum.
    l.setAdjustsFontSizeToFitWidth(true);
    l.setMinimumScaleFactor(0.3);
    // With a glyph of 16 points this is 81 / 160, about 0.51. That is above the minimum of 0.3, so
    // the whole text fits and nothing is cut.
    EXPECT_NEAR(l.currentFontScale(), (glyph * 5 + 1) / (glyph * 10), 0.02);
    EXPECT_EQ(l.visibleLines()[0].text, text);
    l.setMinimumScaleFactor(0.8);
    // The needed 0.51 is below the new minimum, so the scale stops at 0.8. The text is then still
    // too wide and is cut at the head, the mode set earlier.
    EXPECT_EQ(l.currentFontScale(), 0.8);
    EXPECT_TRUE(l.visibleLines()[0].text.startsWith(QChar(0x2026)));
}

TEST(LabelTest, AttributedTextDrawsEachRunInItsColour)
{
    TextAttributes red;
    red.color = Color::red();
    TextAttributes blue;
    blue.color = Color::blue();
    blue.font = Font::bold(20);
    AttributedString s(QStringLiteral("红红"), red);
    s.append(QStringLiteral("蓝蓝"), blue);
    Label l(Rect(0, 0, 100, 30));
    l.setBackgroundColor(Color::whiteColor());
    l.setAttributedText(s);
    // Shrinks the box to the text, so that the middle of the image falls near the change of colour
    // and the halves below mean something.
    l.sizeToFit();
    const QImage px = l.snapshot(2).pixels();
    int reds = 0, blues = 0;
    for (int y = 0; y < px.height(); ++y) {
        for (int x = 0; x < px.width(); ++x) {
            const QColor c = px.pixelColor(x, y);
            // Adds 1 for each strongly red pixel in the left half; the next line does the same for
            // blue on the right. This checks the order of the runs as well as their colours, and
            // the thresholds leave out blended edge pixels.
            reds += c.red() > 200 && c.blue() < 80 && c.green() < 80 && x < px.width() / 2;
            blues += c.blue() > 200 && c.red() < 80 && c.green() < 80 && x > px.width() / 2;
        }
    }
    EXPECT_GT(reds, 20);
    EXPECT_GT(blues, 20);
}

// A label keeps its layout between measuring and drawing: whatever changes after it was laid
// out, it draws as a label set up that way from the start, and a layout made for measuring
// draws as one made for the box itself.
TEST(LabelTest, DrawsAsANewLabelWouldAfterAnyChange)
{
    // Puts every label in the same starting state, so that kept and fresh differ only in when they
    // were measured and drawn.
    const auto setUp = [](Label &l) {
        l.setBackgroundColor(Color::whiteColor());
        l.setFont(Font::system(16));
        l.setNumberOfLines(0);
        l.setLineBreakMode(LineBreak::WordWrap);
        l.setText(QStringLiteral("一二三四五六七八九十 abc def"));
        l.setFrame(Rect(0, 0, 120, 80));
    };
    TextAttributes red;
    red.color = Color::red();
    const struct {
        const char *name;
        // Applied to kept after it has been laid out and drawn, and to fresh before its first
        // drawing. It must change the look, or the check against before fails.
        std::function<void(Label &)> change;
    } cases[] = {
        {"text", [](Label &l) { l.setText(QStringLiteral("十九八七六五四三二一")); }},
        {"font", [](Label &l) { l.setFont(Font::bold(18)); }},
        {"colour", [](Label &l) { l.setTextColor(Color::blue()); }},
        {"highlighted",
            [](Label &l) {
                // The highlighted colour has no effect until the label is highlighted, so this
                // case needs both calls.
                l.setHighlightedTextColor(Color::red());
                l.setHighlighted(true);
            }},
        {"disabled", [](Label &l) { l.setEnabled(false); }},
        {"alignment", [](Label &l) { l.setTextAlignment(TextAlignment::Center); }},
        {"lines", [](Label &l) { l.setNumberOfLines(1); }},
        {"line break", [](Label &l) { l.setLineBreakMode(LineBreak::Clip); }},
        {"narrower", [](Label &l) { l.setFrame(Rect(0, 0, 70, 80)); }},
        {"lower", [](Label &l) { l.setFrame(Rect(0, 0, 120, 20)); }},
        {"attributed",
            [red](
                Label &l) { l.setAttributedText(AttributedString(QStringLiteral("红字"), red)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Label kept;
        setUp(kept);
        // Makes the label build a layout before the change. Without this and the snapshot below
        // there would be nothing stale for it to reuse by mistake.
        kept.sizeThatFits(Size(120, 0));
        const QImage before = kept.snapshot(2).pixels();
        c.change(kept);
        // Measures once more after the change, as a superview's layout would, so the drawing that
        // follows may pick up this layout too.
        kept.sizeThatFits(Size(kept.width(), 0));
        Label fresh;
        setUp(fresh);
        c.change(fresh);
        const QImage after = kept.snapshot(2).pixels();
        // Guards the next check: a change that altered nothing would make the two labels match
        // without proving anything.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, fresh.snapshot(2).pixels());
    }

    // Measured for an unbounded width, then drawn in the size it fits (or a box too narrow, or
    // at another alignment): as drawn by a label that was never measured.
    const struct {
        const char *name;
        TextAlignment alignment;
        // Points taken off the fitted width. The 30 of the last case makes the box too small for
        // the text, so a layout measured without a limit cannot simply be drawn as it is.
        double widthLess;
    } fits[] = {
        {"fitting", TextAlignment::Natural, 0},
        {"centred", TextAlignment::Center, 0},
        {"right", TextAlignment::Right, 0},
        {"too narrow", TextAlignment::Natural, 30},
    };
    for (const auto &f : fits) {
        SCOPED_TRACE(f.name);
        const auto setUpLine = [&f](Label &l) {
            l.setBackgroundColor(Color::whiteColor());
            l.setFont(Font::system(15));
            l.setTextAlignment(f.alignment);
            l.setText(QStringLiteral("学员 12 已读"));
        };
        Label measured;
        setUpLine(measured);
        const Size size = measured.sizeThatFits(Size());
        measured.setFrame(Rect(0, 0, size.width() - f.widthLess, size.height()));
        Label drawn;
        setUpLine(drawn);
        // Gets the same frame but is never measured, so it has to build its layout for the box
        // itself.
        drawn.setFrame(measured.frame());
        EXPECT_EQ(measured.snapshot(2).pixels(), drawn.snapshot(2).pixels());
        EXPECT_EQ(measured.visibleLines().front().text, drawn.visibleLines().front().text);
    }
}

// A lookup tries the exact combination of states first. When that has no value of its own it falls
// back, in the end to the normal state's value, and the label and image view inside follow the
// result.
TEST(ButtonTest, PerStateTitlesColoursAndImagesWithFallback)
{
    Button b;
    b.setTitle("普通");
    b.setTitle("选中", Control::kSelected);
    b.setTitleColor(Color::black());
    b.setTitleColor(Color::red(), Control::kHighlighted);
    const Image normal = Image::solid(Color::green(), Size(10, 10), 2);
    const Image disabled = Image::solid(Color::gray(), Size(12, 12), 2);
    b.setImage(normal);
    b.setImage(disabled, Control::kDisabled);
    EXPECT_EQ(b.currentTitle(), "普通");
    EXPECT_EQ(b.titleLabel()->text(), "普通");
    EXPECT_EQ(b.currentImage(), normal);
    b.setSelected(true);
    EXPECT_EQ(b.currentTitle(), "选中");
    b.setHighlighted(true);
    // Highlighted and selected: no own title, so the selected one; no own colour: normal.
    EXPECT_EQ(b.state(), Control::kSelected | Control::kHighlighted);
    EXPECT_EQ(b.currentTitle(), "选中");
    // The red belongs to the highlighted state alone and is not used for highlighted and selected
    // together. It shows only once the selection is dropped and the state is exactly highlighted.
    EXPECT_EQ(b.currentTitleColor(), Color::black());
    b.setSelected(false);
    EXPECT_EQ(b.currentTitleColor(), Color::red());
    EXPECT_EQ(b.titleLabel()->textColor(), Color::red());
    b.setHighlighted(false);
    b.setEnabled(false);
    EXPECT_EQ(b.currentImage(), disabled);
    EXPECT_EQ(b.imageView()->image(), disabled);
    // Only the image was set for the disabled state, so the title falls back to the normal one.
    EXPECT_EQ(b.currentTitle(), "普通");
}

TEST(ButtonTest, LaysOutImageAndTitleWithInsets)
{
    Button b;
    b.setTitle("确定");
    b.setImage(Image::solid(Color::red(), Size(20, 20), 2));
    // The order is top, left, bottom, right, so the insets add 20 to the width and 10 to the
    // height.
    b.setContentEdgeInsets({5, 10, 5, 10});
    const Size fit = b.sizeThatFits(Size());
    const Size title = b.titleLabel()->sizeThatFits(Size());
    EXPECT_EQ(fit.width(), 20 + title.width() + 20);
    // Image and title sit side by side, so the taller of the two sets the height, plus 5 above and
    // 5 below.
    EXPECT_EQ(fit.height(), std::max(20.0, title.height()) + 10);
    b.setFrame(Rect(0, 0, 200, 60));
    b.layoutIfNeeded();
    // Image then title, centred together.
    const double total = 20 + title.width();
    // The insets leave 180 of the 200 points, starting at x = 10; half of what image and title do
    // not use goes in front of the image.
    EXPECT_NEAR(b.imageRect().x(), 10 + (180 - total) / 2, 1e-9);
    EXPECT_NEAR(b.titleRect().x(), b.imageRect().right(), 1e-9);
    EXPECT_NEAR(b.imageRect().center().y(), 30, 1e-9);
    b.setImageEdgeInsets({0, 0, 0, 8});
    b.setTitleEdgeInsets({0, 8, 0, 0});
    b.layoutIfNeeded();
    // The image's right inset and the title's left inset add up: 8 + 8 = 16 between the two.
    EXPECT_NEAR(b.titleRect().x() - b.imageRect().right(), 16, 1e-9);
    b.setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
    b.setImageEdgeInsets({});
    b.layoutIfNeeded();
    // Aligned left and without image insets, the image starts right at the content inset of 10.
    EXPECT_EQ(b.imageRect().x(), 10);
}

namespace {

// A view whose layout needs members its constructor sets only after making its controls, as
// many screens' views are written.
class HalfBuiltParent : public View {
public:
    explicit HalfBuiltParent(View *superview) : View(Rect(0, 0, 300, 200), superview)
    {
        // Both controls are created with this view as superview while it is still being built.
        // Virtual calls already reach layoutSubviews from here on, so a control that laid out its
        // superview at once would run it too early.
        button = new Button(Button::Type::System, this);
        button->setTitle(QStringLiteral("确定"));
        field = new TextField(Rect(), this);
        field->setText(QStringLiteral("文字"));
        field->setClearButtonMode(TextField::ViewMode::Always);
        // Has to stay the last statement: it marks the point from which layoutSubviews may count
        // on every member.
        _ready = true;
    }
    void layoutSubviews() override
    {
        if (!_ready)
            ++layoutsWhileHalfBuilt;
        ++layouts;
        // The pointers start as null and a pass could come before the controls exist, so both are
        // checked before use.
        if (button)
            button->setFrame(Rect(10, 10, 100, 40));
        if (field)
            field->setFrame(Rect(10, 60, 200, 30));
    }
    Button *button = nullptr;
    TextField *field = nullptr;
    int layouts = 0;
    // Counts passes that ran before the constructor finished. The test expects it to stay 0.
    int layoutsWhileHalfBuilt = 0;

private:
    bool _ready = false;
};

}  // namespace

TEST(ButtonTest, ControlsMadeInAHalfBuiltSuperviewDeferItsLayout)
{
    Window window;
    auto *parent = new HalfBuiltParent(&window);
    EXPECT_EQ(parent->layoutsWhileHalfBuilt, 0);
    // Not a single pass yet: creating the controls and setting their titles and text has at most
    // queued one.
    EXPECT_EQ(parent->layouts, 0);
    // The deferred pass of the next event-loop turn lays everything out once it is built.
    window.makeKeyAndVisible();
    test::layoutAll();
    EXPECT_EQ(parent->layoutsWhileHalfBuilt, 0);
    // At least one pass, since showing the window may bring more than one; the exact number is
    // left open.
    EXPECT_GE(parent->layouts, 1);
    EXPECT_EQ(parent->button->frame(), Rect(10, 10, 100, 40));
    // The controls must have laid out their own contents too, not just received a frame from the
    // parent.
    EXPECT_GT(parent->button->titleLabel()->frame().width(), 0);
    EXPECT_FALSE(parent->field->clearButton()->isHidden());
    // In the field's own coordinates. The field was made with an empty frame and is now 200 wide,
    // so an x beyond 150 shows that the button was placed after the resize.
    EXPECT_GT(parent->field->clearButton()->frame().x(), 150);
}

TEST(ButtonTest, BackgroundImageStretchesPerState)
{
    Button b;
    b.setFrame(Rect(0, 0, 40, 20));
    // One-point caps on each side of a 3 x 3 image leave the middle point to stretch over the
    // button, and the pixel checked at (20, 10) falls in that stretched part.
    b.setBackgroundImage(Image::solid(Color::blue(), Size(3, 3), 1).resizable({1, 1, 1, 1}));
    b.setBackgroundImage(Image::solid(Color::red(), Size(3, 3), 1), Control::kHighlighted);
    EXPECT_EQ(b.snapshot(1).pixels().pixelColor(20, 10), QColor(Qt::blue));
    b.setHighlighted(true);
    EXPECT_EQ(b.snapshot(1).pixels().pixelColor(20, 10), QColor(Qt::red));
}

TEST(ImageViewTest, ContentModesPlaceTheImage)
{
    const Size img(20, 10);
    const Rect b(0, 0, 100, 100);
    // AspectFit uses the smaller ratio, min(100 / 20, 100 / 10) = 5, giving 100 x 50 centred at y
    // = 25. AspectFill uses the larger, 10, giving 200 x 100 that starts at x = -50. The placing
    // modes keep the size of 20 x 10.
    struct Case {
        View::ContentMode mode;
        Rect expected;
    };
    const Case cases[] = {
        {View::ContentMode::ScaleToFill, Rect(0, 0, 100, 100)},
        {View::ContentMode::AspectFit, Rect(0, 25, 100, 50)},
        {View::ContentMode::AspectFill, Rect(-50, 0, 200, 100)},
        {View::ContentMode::Center, Rect(40, 45, 20, 10)},
        {View::ContentMode::Top, Rect(40, 0, 20, 10)},
        {View::ContentMode::Bottom, Rect(40, 90, 20, 10)},
        {View::ContentMode::Left, Rect(0, 45, 20, 10)},
        {View::ContentMode::BottomRight, Rect(80, 90, 20, 10)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageView::contentRect(c.mode, img, b), c.expected) << int(c.mode);

    ImageView v(Image::solid(Color::red(), Size(20, 10), 2));
    // A view made from an image takes the image's size in points; its scale of 2 does not matter
    // here.
    EXPECT_EQ(v.frame(), Rect(0, 0, 20, 10));
    EXPECT_EQ(v.intrinsicContentSize(), Size(20, 10));
    v.setFrame(Rect(0, 0, 40, 40));
    v.setContentMode(View::ContentMode::AspectFit);
    const QImage px = v.snapshot(1).pixels();
    EXPECT_EQ(px.pixelColor(20, 20), QColor(Qt::red));
    // In the 40-point box the image is drawn 40 x 20, from y 10 to 30, so row 5 is above it and
    // stays transparent.
    EXPECT_EQ(px.pixelColor(20, 5).alpha(), 0);
}

TEST(ImageViewTest, TemplateImagesTakeTheTintColour)
{
    // A template image gives only its shape: the black pixels must come out in the tint colour.
    ImageView v(Image::solid(Color::black(), Size(4, 4), 1)
                    .withRenderingMode(Image::RenderingMode::Template));
    v.setTintColor(Color::green());
    EXPECT_EQ(v.snapshot(1).pixels().pixelColor(2, 2), QColor(Qt::green));
}

TEST(ImageViewTest, ADimmedAncestorGreysTheTintUntilItIsAutomaticAgain)
{
    Window window;
    auto *image = new ImageView(Image::solid(Color::black(), Size(4, 4), 1)
                                    .withRenderingMode(Image::RenderingMode::Template));
    image->setFrame(Rect(0, 0, 4, 4));
    auto *button = new Button(Button::Type::System);
    button->setTitle(QStringLiteral("确定"));
    auto *holder = new View(Rect(0, 0, 100, 100), &window);
    // Image and button join the tree after they were made, so they have to pick up the tint mode
    // from their new ancestors.
    holder->addSubview(image);
    holder->addSubview(button);
    // The tint in effect when no view sets one; the button's title uses it too.
    const Color blue = Color::rgb(0, 122, 255);
    EXPECT_EQ(button->titleLabel()->textColor(), blue);

    window.setTintAdjustmentMode(View::TintAdjustmentMode::Dimmed);
    EXPECT_EQ(image->effectiveTintAdjustmentMode(), View::TintAdjustmentMode::Dimmed);
    // Equal red, green and blue mean that the dimmed tint has lost its hue. The exact shade is not
    // fixed by the test.
    const Color grey = image->tintColor();
    EXPECT_DOUBLE_EQ(grey.r(), grey.g());
    EXPECT_DOUBLE_EQ(grey.g(), grey.b());
    EXPECT_EQ(button->titleLabel()->textColor(), grey) << "system titles redraw with the tint";
    const QColor drawn = image->snapshot(1).pixels().pixelColor(2, 2);
    EXPECT_EQ(drawn.red(), drawn.blue());

    // Set on a view between the window and the image, this overrides the window's dimming for
    // everything below it.
    holder->setTintAdjustmentMode(View::TintAdjustmentMode::Normal);
    EXPECT_EQ(image->tintColor(), blue) << "the nearest explicit mode wins";
    // Automatic makes the holder follow the window again, which is still dimmed until the next
    // line. Both have to be reset before blue returns.
    holder->setTintAdjustmentMode(View::TintAdjustmentMode::Automatic);
    window.setTintAdjustmentMode(View::TintAdjustmentMode::Automatic);
    EXPECT_EQ(image->tintColor(), blue);
    EXPECT_EQ(button->titleLabel()->textColor(), blue);
}

TEST(ImageViewTest, FrameListAndGifAnimateOnTheClock)
{
    // Replaces real time for this scope, so frames change only when the test advances the clock
    // and the result does not depend on the machine's speed.
    testsupport::VirtualClockScope clock;
    const QList<Image> frames{Image::solid(Color::red(), Size(2, 2)),
        Image::solid(Color::green(), Size(2, 2)), Image::solid(Color::blue(), Size(2, 2))};
    ImageView v;
    v.setAnimationImages(frames);
    // The duration covers the whole list, so each of the three frames lasts 0.1 seconds. The
    // checks fall at 0.15, 0.25 and 0.35, away from the exact moments of change.
    v.setAnimationDuration(0.3);
    v.setAnimationRepeatCount(1);
    v.startAnimating();
    EXPECT_EQ(v.currentFrame(), frames[0]);
    test::advance(0.15);
    EXPECT_EQ(v.currentFrame(), frames[1]);
    test::advance(0.1);
    EXPECT_EQ(v.currentFrame(), frames[2]);
    // At 0.35 the single repetition of 0.3 seconds is over, so the animation has stopped by
    // itself.
    test::advance(0.1);
    EXPECT_FALSE(v.isAnimating());

    // A still picture read as "animated" is just the picture.
    const Image still = Image::animatedFromData(frames[0].pngData());
    EXPECT_FALSE(still.isNull());
    EXPECT_TRUE(still.frames().isEmpty());
}

TEST(ImageTest, PicturesClaimingAHugeAnimationAreNotRead)
{
    // 108 bytes: a GIF whose logical screen is 4096 x 4096 with three frames of one pixel. Each
    // frame would come back at the whole screen's size; both readers refuse it from its header.
    const QByteArray hostile = QByteArray::fromHex(
        "47494638396100100010800000000000ffffff21ff0b4e45545343415045322e3003010000002"
        "1f904000a0000002c000000000100010000020244010021f904000a0000002c0100000001000100"
        "00020244010021f904000a0000002c02000000010001000002024401003b");
    // QByteArray::fromHex skips characters that are not hex digits, so a mistyped literal would
    // yield other bytes and could be refused for the wrong reason. The length check catches a lost
    // or added byte.
    ASSERT_EQ(hostile.size(), 108);
    EXPECT_TRUE(Image::fromData(hostile).isNull());
    EXPECT_TRUE(Image::animatedFromData(hostile).isNull());
}

TEST(ImageViewTest, AnimatedImagePlaysFrames)
{
    testsupport::VirtualClockScope clock;
    // 0.4 seconds for two frames is 0.2 each. At 0.25 the second one shows, and at 0.45 the loop
    // has begun again with the first.
    const Image anim = Image::animated(
        {Image::solid(Color::red(), Size(2, 2)), Image::solid(Color::blue(), Size(2, 2))}, 0.4);
    ImageView v;
    v.setImage(anim);
    // Setting an animated image starts it without a call to startAnimating, and setting an empty
    // image at the end stops it.
    EXPECT_TRUE(v.isAnimating());
    EXPECT_EQ(v.currentFrame().pixels().pixelColor(0, 0), QColor(Qt::red));
    test::advance(0.25);
    EXPECT_EQ(v.currentFrame().pixels().pixelColor(0, 0), QColor(Qt::blue));
    test::advance(0.2);
    EXPECT_EQ(v.currentFrame().pixels().pixelColor(0, 0), QColor(Qt::red));
    v.setImage(Image());
    EXPECT_FALSE(v.isAnimating());
}

TEST(BadgeViewTest, CountsCapAndHide)
{
    BadgeView b;
    EXPECT_TRUE(b.isHidden());
    // Placed by its centre before it has a number. The width changes with the text later, and the
    // badge must grow evenly about this point.
    b.setCenter(Point(50, 50));
    b.setNumber(5);
    EXPECT_FALSE(b.isHidden());
    EXPECT_EQ(b.value(), "5");
    EXPECT_EQ(b.frame().height(), BadgeView::kHeight);
    // One digit gives a badge as wide as it is high; "99+" needs more width at the same height.
    EXPECT_EQ(b.frame().width(), BadgeView::kHeight);
    EXPECT_EQ(b.center(), Point(50, 50));
    b.setNumber(100);
    EXPECT_EQ(b.value(), "99+");
    EXPECT_GT(b.frame().width(), BadgeView::kHeight);
    EXPECT_EQ(b.center(), Point(50, 50));
    b.setNumber(0);
    EXPECT_TRUE(b.isHidden());
}

TEST(ImageViewTest, LoadsAUrlThroughTheImageLoader)
{
    // The "@2x" in the file name marks the picture as two pixels per point, so the 8 x 6 pixels
    // written below are expected back as 4 x 3 points.
    const QString path = testsupport::appHome() + "/Documents/photo@2x.png";
    // save does not create missing folders, so the directory has to exist before the picture is
    // written.
    QDir().mkpath(testsupport::appHome() + "/Documents");
    QImage px(8, 6, QImage::Format_ARGB32);
    px.fill(Qt::magenta);
    ASSERT_TRUE(px.save(path));
    ImageView v;
    // Grey, so that it cannot be mistaken for the magenta picture: the wait below ends only when
    // the loaded image has replaced it.
    const Image placeholder = Image::solid(Color::gray(), Size(2, 2), 1);
    v.setImageWithUrl(QUrl::fromLocalFile(path), placeholder);
    // Loading finishes later through the event loop, hence a wait of up to five seconds. It is an
    // assertion because the scale and size checks mean nothing while the placeholder is still set.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return v.image().pixels().pixelColor(0, 0) == QColor(Qt::magenta); }, 5000));
    EXPECT_EQ(v.image().scale(), 2);
    EXPECT_EQ(v.image().size(), Size(4, 3));
}
