// Label and button helpers, the counting label, the pressed-colour button and small views.
#include "framework/CXCountDownLabel.h"
#include "framework/HighlightedColorButton.h"
#include "framework/UIButtonBlock.h"
#include "framework/UIButtonUIButtonExt.h"
#include "framework/UIColorApp.h"
#include "framework/UILabelutils.h"
#include "framework/UIViewConstraint.h"
#include "framework/ZQBorderView.h"
#include "framework/nibLoader.h"
#include "ui/Button.h"
#include "ui/DisplayLink.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QFile>

#include <cmath>

#include <gtest/gtest.h>

using namespace ui;

TEST(LabelMeasure, RoundsLikeTheScreensExpect)
{
    Label label(Rect(0, 0, 100, 20));
    label.setFont(Font::system(15));
    label.setText(QStringLiteral("机构名称 Orbilo 教育平台"));
    label.setLineBreakMode(LineBreak::WordWrap);
    // With the text passed in, the width comes back unrounded; the form taking just the label
    // rounds it up.
    const double width = UILabelutils::labelLength(&label, label.text());
    // The narrowing to float comes before the rounding and matters: 100.0000000001 becomes 100 as
    // a float and stays 100, while rounding the double up would give 101.
    EXPECT_EQ(UILabelutils::labelLength(&label), std::ceil(float(width)));
    EXPECT_EQ(UILabelutils::labelLength(&label, label.text(), Font::system(15)), width);
    // Zero lifts the line limit, so the text may wrap to as many lines as it needs.
    label.setNumberOfLines(0);
    const float height = UILabelutils::measureHeight(label.text(), label.font(), 100);
    // One point is added before rounding up, so a measured 35.8 gives 37, and an exact 36 gives 37
    // too.
    EXPECT_EQ(UILabelutils::labelHeight(&label), std::ceil(height + 1.0f));
    EXPECT_EQ(UILabelutils::labelheight(&label, label.text(), label.font()),
        UILabelutils::labelHeight(&label));
    // The attributed variants return the plain measurement, without the extra point or the
    // rounding.
    EXPECT_NEAR(UILabelutils::labelAttributeHeight(&label), height, 1e-3);
    EXPECT_NEAR(UILabelutils::labelAttributeLength(&label), width, 1e-3);
    // Wrapped at the label's width: taller than one line.
    EXPECT_GT(UILabelutils::labelHeight(&label),
        UILabelutils::measureHeight("机", label.font(), 100) + 1);
}

TEST(LabelAlign, PadsWithLineBreaksToFillTheLines)
{
    Label three(Rect(0, 0, 200, 60));
    three.setNumberOfLines(3);
    three.setText("one");
    // A line break and a space are appended for each unused line, here 3 - 1 = 2 times. The added
    // lines push the text up in a label that centres its content.
    UILabelutils::alignTop(&three);
    EXPECT_EQ(three.text(), "one\n \n ");
    Label bottom(Rect(0, 0, 200, 60));
    bottom.setNumberOfLines(3);
    bottom.setText("one");
    // The same padding goes in front of the text, which moves it down to the last line.
    UILabelutils::alignBottom(&bottom);
    EXPECT_EQ(bottom.text(), " \n \none");
    Label single(Rect(0, 0, 200, 20));
    single.setNumberOfLines(1);
    single.setText("one");
    // With one line allowed there is nothing to fill, 1 - 1 = 0, so the text must stay as it is.
    UILabelutils::alignTop(&single);
    EXPECT_EQ(single.text(), "one");
}

TEST(LabelHtml, TagsAreRemovedAndNothingIsLoaded)
{
    // The two breaks in one string show that each tag is matched separately: a match from the
    // first < to the last > would leave "ac". Breaks are dropped without a newline, and a < that
    // opens no tag is kept.
    const std::vector<std::pair<QString, QString>> cases = {
        {"plain text", "plain text"},
        {"<b>x</b>", "x"},
        {"<a href=\"http://x\">link</a> after", "link after"},
        {"a<br>b<br>c", "abc"},
        {"1 < 2", "1 < 2"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(UILabelutils::filterHTML(in), out) << in.toStdString();

    // An image source naming a real file is not read into the text.
    const QString file = testsupport::appHome() + "/secret.png";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds a real PNG, so following the link would succeed and show up as an attachment.
    f.write(Image::solid(Color::red(), Size(4, 4)).pngData());
    // Closing flushes the data, so the file is complete on disk before the label gets the HTML.
    f.close();
    Label label;
    UILabelutils::setHtml(
        &label, "<p><b>粗体</b> 正文<img src=\"file://" + file + "\"></p><p>第二段</p>");
    ASSERT_TRUE(label.attributedText().has_value());
    const AttributedString text = *label.attributedText();
    EXPECT_TRUE(text.text().startsWith(QStringLiteral("粗体 正文")));
    // Paragraphs are joined by one newline, and no empty line may be left at the end.
    EXPECT_TRUE(text.text().endsWith(QStringLiteral("\n第二段")));
    EXPECT_EQ(text.attributesAt(0).font->weight(), Font::Weight::Bold);
    // A loaded picture would be carried by a run of its own, so every run is looked at.
    for (const auto &run : text.runs())
        EXPECT_FALSE(run.attributes.attachment.has_value());

    UILabelutils::setString(&label, "line", 6);
    EXPECT_EQ(label.attributedText()->attributesAt(0).paragraph->lineSpacing, 6);
}

namespace {
// Member order matters: members are destroyed in reverse, so the label and its timer go first,
// while the virtual clock and the vectors its handler writes to still exist.
struct Counting : ::testing::Test {
    testsupport::VirtualClockScope clock;
    std::vector<qint64> seen;
    std::vector<bool> finished;
    CXCountDownLabel label;
    void SetUp() override
    {
        // Both vectors grow together, so equal indices belong to the same call.
        label.setCountDownHandeler([this](CXCountDownLabel *, qint64 n, bool done) {
            seen.push_back(n);
            finished.push_back(done);
        });
    }
    // The tiny surplus keeps floating-point rounding from leaving the clock just short of the last
    // frame.
    void runFrames(int n) { test::advance(n * DisplayLink::frameInterval() + 1e-6); }
};
}  // namespace

TEST_F(Counting, BigStepsFirstUpToTheEnd)
{
    // The call takes a handler each time, so the one installed in SetUp is passed back in to keep
    // recording.
    label.setStartNumber(0, 100, label.countDownHandeler());
    label.start();
    ASSERT_NE(label.countDownTimer(), nullptr);
    // The count needs 19 frames; the rest show that nothing more is reported once it has ended.
    runFrames(40);
    // The steps shrink as the end comes nearer: 10, then 9, 9, 8, 8 and so on down to 1, 1, which
    // adds up to 100. The start value itself is not reported.
    EXPECT_EQ(seen,
        (std::vector<qint64>{
            10, 19, 28, 36, 44, 51, 58, 64, 70, 75, 80, 84, 88, 91, 94, 96, 98, 99, 100}));
    EXPECT_TRUE(finished.back());
    EXPECT_EQ(std::count(finished.begin(), finished.end(), true), 1);
    // The timer is dropped at the end, so a finished label causes no more work per frame.
    EXPECT_EQ(label.countDownTimer(), nullptr);
    EXPECT_EQ(label.font(), Font::system(20));
}

TEST_F(Counting, FixedIntervalsDownwardsAndNoWork)
{
    label.setStartNumber(0, 20, label.countDownHandeler());
    // A step of 7 would go from 14 to 21, past the end, so the last value is held at 20.
    label.setCountInterval(7);
    label.start();
    runFrames(5);
    EXPECT_EQ(seen, (std::vector<qint64>{7, 14, 20}));

    seen.clear();
    // An interval of 0 switches back to the shrinking steps.
    label.setCountInterval(0);
    label.setStartNumber(100, 0, label.countDownHandeler());
    label.start();
    runFrames(40);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 90);
    EXPECT_EQ(seen.back(), 0);
    // Read backwards the values must not fall, which means that the countdown itself does not rise
    // at any point.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));

    seen.clear();
    finished.clear();
    // With nothing to count, start() calls the handler at once: no frame is run before the checks,
    // and no timer is left.
    label.setStartNumber(5, 5, label.countDownHandeler());
    label.start();
    EXPECT_EQ(seen, (std::vector<qint64>{5}));
    EXPECT_EQ(finished, (std::vector<bool>{true}));
    EXPECT_EQ(label.countDownTimer(), nullptr);
}

TEST_F(Counting, PauseReportsFinishedAndResumeGoesOn)
{
    label.setStartNumber(0, 100, label.countDownHandeler());
    label.start();
    runFrames(2);
    ASSERT_EQ(seen, (std::vector<qint64>{10, 19}));
    // Pausing calls the handler itself and repeats the current number, so 19 is now recorded
    // twice.
    label.pause();
    EXPECT_EQ(seen.back(), 19);
    EXPECT_TRUE(finished.back());  // reported as finished although it is not
    runFrames(5);
    // Two counted values plus the one from pause(): the five frames in between added nothing.
    EXPECT_EQ(seen.size(), 3u);
    label.resume();
    runFrames(1);
    // The count continues from where it stopped, 19 + 9 = 28, instead of starting over.
    EXPECT_EQ(seen.back(), 28);
}

TEST(ButtonInsets, ArrangementsOfImageAndTitle)
{
    Window window;
    auto *button = new Button(Button::Type::Custom, &window);
    button->setFrame(Rect(0, 0, 120, 80));
    button->setTitle(QStringLiteral("课程"));
    button->setImage(Image::solid(Color::red(), Size(20, 20), 2));
    // Frames of the image and title are set by layout, so it has to run before they are read.
    button->layoutIfNeeded();
    const Size image = button->imageView()->frame().size();
    ASSERT_EQ(image, Size(20, 20));

    // The image centred above the title, 6 apart, the pair centred in the button.
    UIButtonUIButtonExt::centerImageAndTitle(button);
    // The helper changes insets; the frames follow at the next layout.
    button->layoutIfNeeded();
    const Rect imageFrame = button->imageView()->frame();
    const Rect titleFrame = button->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(imageFrame.center().x(), 60);
    EXPECT_DOUBLE_EQ(titleFrame.center().x(), 60);
    EXPECT_DOUBLE_EQ(titleFrame.top() - imageFrame.bottom(), 6);
    // The space above the image equals the space below the title, 80 being the button's height.
    EXPECT_DOUBLE_EQ(imageFrame.top() - 0, 80 - titleFrame.bottom());

    // The gap of 10 is split in half: 5 to the left of the title and 5 to the right of the image.
    UIButtonUIButtonExt::imageBeforeTitle(button, 10);
    EXPECT_EQ(button->titleEdgeInsets(), (EdgeInsets{0, 5, 0, 0}));
    EXPECT_EQ(button->imageEdgeInsets(), (EdgeInsets{0, 0, 0, 5}));

    // Resetting first keeps the insets of the previous arrangement from affecting the next one.
    UIButtonUIButtonExt::resetCenterImageAndTitle(button);
    const double t = lineWidth(button->currentTitle(), button->titleLabel()->font());
    // Opposite insets move a part without changing its width. With half the gap on each side, the
    // title goes left by the image's 20 + 2 = 22 and the image right by the text width + 2.
    UIButtonUIButtonExt::rightAlignButtonImage(button, 4);
    EXPECT_EQ(button->titleEdgeInsets(), (EdgeInsets{0, -22, 0, 22}));
    EXPECT_EQ(button->imageEdgeInsets(), (EdgeInsets{0, t + 2, 0, -(t + 2)}));

    UIButtonUIButtonExt::resetCenterImageAndTitle(button);
    // The label's width is read next and must come from a layout without the earlier insets.
    button->layoutIfNeeded();
    const double titleWidth = button->titleLabel()->bounds().width();
    // Here the whole gap goes to the title, 20 + 4 = 24, and the image moves by the title's width
    // alone.
    UIButtonUIButtonExt::titleBeforeImage(button, 4);
    EXPECT_EQ(button->titleEdgeInsets(), (EdgeInsets{0, -24, 0, 24}));
    EXPECT_EQ(button->imageEdgeInsets(), (EdgeInsets{0, titleWidth, 0, -titleWidth}));
    // The image now sits after the title.
    button->layoutIfNeeded();
    EXPECT_GT(button->imageView()->frame().x(), button->titleLabel()->frame().x());

    EXPECT_NEAR(UIButtonUIButtonExt::buttonLength(button), t, 1);
    EXPECT_GT(UIButtonUIButtonExt::buttonHeight(button), 0);
}

TEST(ButtonBlock, ASecondBlockReplacesTheFirst)
{
    Window window;
    auto *button = new Button(Button::Type::Custom, &window);
    button->setFrame(Rect(20, 100, 100, 44));
    // The tap is sent through the window, so it has to be on screen first.
    window.makeKeyAndVisible();
    int first = 0;
    int second = 0;
    UIButtonBlock::handleControlEvent(button, Control::kTouchUpInside, [&first] { ++first; });
    UIButtonBlock::handleControlEvent(button, Control::kTouchUpInside, [&second] { ++second; });
    // Asserted, because a tap that missed the button would also leave the first counter at 0.
    ASSERT_TRUE(test::tap(button));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(SmallViews, PressedColourBorderOrangeAndConstraints)
{
    Window window;
    auto *button = new HighlightedColorButton(&window);
    button->setFrame(Rect(20, 100, 100, 44));
    window.makeKeyAndVisible();
    button->setHighlighted(true);
    EXPECT_EQ(button->backgroundColor(), Color::rgb(245, 245, 245));
    button->setHighlighted(false);
    EXPECT_EQ(button->backgroundColor(), Color::whiteColor());
    button->setHighlightedColor(Color::rgb(255, 145, 0));
    // A real touch must reach the same colour change as setHighlighted above, now with the
    // replaced colour.
    test::press(test::screenPoint(button));
    EXPECT_EQ(button->backgroundColor(), Color::rgb(255, 145, 0));
    test::release(test::screenPoint(button));
    EXPECT_EQ(button->backgroundColor(), Color::whiteColor());

    ZQBorderView border(Rect(0, 0, 50, 50));
    EXPECT_EQ(border.borderWidth(), 0.5);
    EXPECT_EQ(border.borderColor(), Color::rgb(221, 221, 221));
    EXPECT_EQ(UIColorApp::colorFF9100(), Color::rgb(255, 145, 0));

    auto *pinned = new View(Rect(), &window);
    pinned->makeConstraints([&](layout::ConstraintMaker &m) {
        m.left().top().equalTo(&window).offset(10);
        m.size().equalTo(QSizeF(30, 30));
    });
    window.layoutIfNeeded();
    EXPECT_EQ(pinned->frame(), Rect(10, 10, 30, 30));
    // Without this the next layout would put the view back at (10, 10), overwriting the frame set
    // by hand.
    UIViewConstraint::zq_removeAllConstrains(pinned);
    pinned->setFrame(Rect(1, 2, 3, 4));
    window.layoutIfNeeded();
    EXPECT_EQ(pinned->frame(), Rect(1, 2, 3, 4));
}

namespace {
class ErrorRow : public View, public NibLoadable {
public:
    sys::Value params;
    // Keeps the parameters so that the test can see what the loader handed over.
    void viewLoadFromNib(const sys::Value &p) override { params = p; }
};
}  // namespace

TEST(NibLoader, MakesRegisteredViewsAndHandsOverParameters)
{
    // Registered makers live in the class, not in an object, so they outlast this test unless
    // removed at its end.
    nibLoader::registerNib("ErrorCell", [](nibLoader *) { return new ErrorRow; });
    nibLoader::registerNib("Plain", [](nibLoader *) { return new View; });
    // The caller owns the loaded view, hence the unique_ptr.
    std::unique_ptr<View> row(nibLoader::load("ErrorCell", sys::Value(QStringLiteral("网络错误"))));
    // Checked with an assertion first, because the static_cast below relies on the type being
    // right.
    ASSERT_NE(dynamic_cast<ErrorRow *>(row.get()), nullptr);
    EXPECT_EQ(static_cast<ErrorRow *>(row.get())->params.toString(), QStringLiteral("网络错误"));
    // A view that does not take parameters is still returned.
    std::unique_ptr<View> plain(nibLoader::load("Plain", sys::Value()));
    EXPECT_NE(plain, nullptr);
    // An unknown name gives null, so callers have to check the result.
    EXPECT_EQ(nibLoader::load("Missing", sys::Value()), nullptr);
    nibLoader::unregisterNib("ErrorCell");
    nibLoader::unregisterNib("Plain");
}
