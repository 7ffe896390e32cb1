// Colours, fonts and text measuring, images and the drawing context.
#include "sys/AppHome.h"
#include "sys/ConcurrentQueue.h"
#include "sys/FileWriteQueue.h"
#include "ui/Color.h"
#include "ui/DrawingContext.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Text.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace ui;

TEST(Color, ParsesHexAndComparesByValue)
{
    EXPECT_EQ(Color::hex("#FF8000"), Color::rgb(255, 128, 0));
    EXPECT_EQ(Color::hex("0xff8000"), Color::rgb(255, 128, 0));
    EXPECT_EQ(Color::hex("f80"), Color::rgb(255, 136, 0));
    EXPECT_EQ(Color::hex("#11223380").alpha(), 0x80 / 255.0);
    EXPECT_EQ(Color::hex(0x00ff00), Color::green());
    EXPECT_EQ(Color::hex("nonsense"), Color::clear());
    EXPECT_EQ(Color::white(1), Color::whiteColor());
    EXPECT_NE(Color::rgb(1, 2, 3), Color::rgb(1, 2, 4));
    // Fully transparent colours are all the same clear colour.
    EXPECT_EQ(Color(1, 0, 0, 0), Color::clear());
    EXPECT_EQ(Color::rgb(255, 128, 0, 0.5).hexString(), "#FF800080");
    EXPECT_EQ(Color(2, -1, 0.5).r(), 1.0);
}

TEST(Font, SizesAreInPointsAndUseTheCjkFamily)
{
    const Font f = Font::system(20);
    EXPECT_EQ(QFontInfo(f.qfont()).family(), Font::family());
    // A 20-point font is about 20 points from ascender to descender.
    EXPECT_NEAR(f.ascender() - f.descender(), 20 * 1.1, 20 * 0.25);
    EXPECT_EQ(Font::named("PingFangSC-Semibold", 14).weight(), Font::Weight::Semibold);
    EXPECT_EQ(Font::named("Helvetica", 14).weight(), Font::Weight::Regular);
    EXPECT_EQ(Font::bold(10).qfont().weight(), QFont::Bold);
}

namespace {
const char kFontChildEnv[] = "ORBILO_FONT_CHILD_EXPECTED";

QString measuredFonts()
{
    const Font f = Font::system(15);
    return QString::number(f.lineHeight()) + u' '
        + QString::number(lineWidth(QStringLiteral("机构版 · 教育机构管理 Orbilo"), f));
}
}  // namespace

// Runs only as the child of Font.APreparationOnAWorkerLeavesTheSameMeasures: the font database
// is read once a process.
TEST(FontChild, MeasuresWhileTheDatabaseIsReadOnAWorker)
{
    if (!qEnvironmentVariableIsSet(kFontChildEnv))
        GTEST_SKIP() << "run by Font.APreparationOnAWorkerLeavesTheSameMeasures";
    Font::prepareInBackground();
    EXPECT_EQ(measuredFonts(), qEnvironmentVariable(kFontChildEnv));
    sys::ConcurrentQueue::global().waitForDone();
    EXPECT_EQ(measuredFonts(), qEnvironmentVariable(kFontChildEnv));
}

TEST(Font, APreparationOnAWorkerLeavesTheSameMeasures)
{
    const testsupport::ChildTestRun run = testsupport::runChildTest(
        QStringLiteral("FontChild.*"), QString::fromLatin1(kFontChildEnv), measuredFonts());
    EXPECT_TRUE(run.passedOne()) << run.output.toStdString();
}

TEST(TextMeasure, ChineseGlyphsAreSquareAndWiderThanLatin)
{
    const Font f = Font::system(16);
    const double one = lineWidth(QStringLiteral("中"), f);
    EXPECT_NEAR(one, 16, 1.5);
    EXPECT_NEAR(lineWidth(QStringLiteral("中文测试"), f), 4 * one, 0.5);
    EXPECT_LT(lineWidth(QStringLiteral("abcd"), f), 4 * one);
    const double mixed = lineWidth(QStringLiteral("中文abc"), f);
    EXPECT_NEAR(mixed, 2 * one + lineWidth("abc", f), 0.5);
    EXPECT_EQ(lineWidth(QString(), f), 0);
}

TEST(TextMeasure, BoundingSizeWrapsWithinTheWidth)
{
    const Font f = Font::system(16);
    const double glyph = lineWidth(QStringLiteral("中"), f);
    const QString text = QStringLiteral("一二三四五六七八九十");
    const Size oneLine = singleLineSize(text, f);
    // Ten glyphs in a box four and a half glyphs wide: three lines of 4, 4 and 2.
    const Size box = boundingSize(text, f, Size(glyph * 4.5, kGreatestFinite));
    EXPECT_NEAR(box.height(), 3 * oneLine.height(), 0.5);
    EXPECT_LE(box.width(), glyph * 4.5);
    EXPECT_NEAR(box.width(), glyph * 4, 0.5);
    EXPECT_EQ(splitLines(text, f, glyph * 4.5),
        QStringList(
            {QStringLiteral("一二三四"), QStringLiteral("五六七八"), QStringLiteral("九十")}));
    // Without the line-fragment option the text is measured as one line.
    EXPECT_NEAR(boundingSize(text, f, Size(glyph * 4.5, 1000), 0).height(), oneLine.height(), 0.01);
    // A limited height keeps only the lines that fit (at least one).
    EXPECT_NEAR(boundingSize(text, f, Size(glyph * 4.5, oneLine.height() * 2.5)).height(),
        2 * oneLine.height(), 0.5);
    EXPECT_NEAR(boundingSize(text, f, Size(glyph * 4.5, 1)).height(), oneLine.height(), 0.5);
}

TEST(TextMeasure, MixedTextBreaksAtWordsAndNewlines)
{
    const Font f = Font::system(14);
    const double w = lineWidth(QStringLiteral("hello world"), f);
    const QStringList lines = splitLines(QStringLiteral("hello world 你好\n第二段"), f, w + 1);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("hello world"));
    EXPECT_EQ(lines[1], QStringLiteral("你好"));
    EXPECT_EQ(lines[2], QStringLiteral("第二段"));
    // A word longer than the width breaks anywhere rather than overflow.
    const QStringList longWord
        = splitLines(QStringLiteral("abcdefghijklmnop"), f, lineWidth("abcd", f) + 0.5);
    EXPECT_GE(longWord.size(), 4);
    for (const QString &l : longWord)
        EXPECT_LE(lineWidth(l, f), lineWidth("abcd", f) + 0.5);
}

TEST(TextMeasure, TruncationModesKeepTheRightEnd)
{
    const Font f = Font::system(16);
    const QString text = QStringLiteral("一二三四五六七八九十");
    const double width = lineWidth(QStringLiteral("一二三四五"), f) + 1;
    struct Case {
        LineBreak mode;
        QString expected;
    };
    const Case cases[] = {
        {LineBreak::TruncateTail, QStringLiteral("一二三四…")},
        {LineBreak::TruncateHead, QStringLiteral("…七八九十")},
        {LineBreak::TruncateMiddle, QStringLiteral("一二…九十")},
        {LineBreak::Clip, text},
    };
    for (const Case &c : cases) {
        TextLayout::Options o;
        o.font = f;
        o.width = width;
        o.numberOfLines = 1;
        o.lineBreak = c.mode;
        TextLayout layout(AttributedString(text), o);
        ASSERT_EQ(layout.lines().size(), 1u);
        EXPECT_EQ(layout.lines()[0].text, c.expected) << int(c.mode);
        EXPECT_EQ(layout.isTruncated(), c.mode != LineBreak::Clip);
    }
    // Two lines, tail truncation: the second line ends in an ellipsis.
    TextLayout::Options o;
    o.font = f;
    o.width = width;
    o.numberOfLines = 2;
    o.lineBreak = LineBreak::TruncateTail;
    TextLayout two(AttributedString(text + text), o);
    ASSERT_EQ(two.lines().size(), 2u);
    EXPECT_EQ(two.lines()[0].text, QStringLiteral("一二三四五"));
    EXPECT_TRUE(two.lines()[1].text.endsWith(QChar(0x2026)));
    EXPECT_LE(two.usedSize().width(), width);
}

// Wrapping by character breaks anywhere but before closing punctuation: the character before
// it goes down to the next line with it, and text that needs no break stays as it is.
TEST(TextMeasure, CharacterWrappingNeverBeginsALineWithClosingPunctuation)
{
    const Font f = Font::system(14);
    // Room for exactly five ideographs.
    const double width = lineWidth(QStringLiteral("一二三四五"), f) + 0.5;
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {QStringLiteral("一二三四五。"), {QStringLiteral("一二三四"), QStringLiteral("五。")}},
        {QStringLiteral("一二三四五，六"), {QStringLiteral("一二三四"), QStringLiteral("五，六")}},
        {QStringLiteral("一二三四。」五"), {QStringLiteral("一二三"), QStringLiteral("四。」五")}},
        {QStringLiteral("一二三四五）"), {QStringLiteral("一二三四"), QStringLiteral("五）")}},
        {QStringLiteral("一二三。四五六"), {QStringLiteral("一二三。四"), QStringLiteral("五六")}},
        {QStringLiteral("一二三四五六"), {QStringLiteral("一二三四五"), QStringLiteral("六")}},
        {QStringLiteral("一二三四"), {QStringLiteral("一二三四")}},
    };
    for (const Case &c : cases) {
        TextLayout::Options o;
        o.font = f;
        o.width = width;
        o.lineBreak = LineBreak::CharWrap;
        TextLayout layout{AttributedString(c.text), o};
        QStringList lines;
        for (const TextLine &line : layout.lines())
            lines << line.text;
        EXPECT_EQ(lines, c.lines) << c.text.toStdString();
    }
    // A line that is nothing but punctuation keeps it rather than showing an empty line.
    TextLayout::Options narrow;
    narrow.font = f;
    narrow.width = lineWidth(QStringLiteral("。"), f) + 0.5;
    narrow.lineBreak = LineBreak::CharWrap;
    TextLayout punctuation{AttributedString(QStringLiteral("。。")), narrow};
    EXPECT_EQ(punctuation.lines().size(), 2u);
}

TEST(TextMeasure, AttributedRunsChangeTheMeasure)
{
    TextAttributes big;
    big.font = Font::system(30);
    AttributedString s(QStringLiteral("小"), {});
    s.append(QStringLiteral("大"), big);
    TextLayout::Options o;
    o.font = Font::system(10);
    TextLayout layout(s, o);
    EXPECT_NEAR(layout.usedSize().width(), 10 + 30, 2);
    EXPECT_NEAR(layout.usedSize().height(), singleLineSize("x", Font::system(30)).height(), 1);

    // An inline image takes its bounds' width.
    AttributedString withImage(QStringLiteral("中"));
    withImage.append(AttributedString::attachment(Image::solid(Color::red(), Size(40, 10))));
    TextLayout l2(withImage, o);
    EXPECT_NEAR(l2.usedSize().width(), 10 + 40, 1.5);

    // Paragraph spacing and line spacing add between lines.
    ParagraphStyle ps;
    ps.lineSpacing = 5;
    ps.paragraphSpacing = 7;
    TextAttributes pa;
    pa.paragraph = ps;
    pa.font = Font::system(10);
    const double lh = singleLineSize("x", Font::system(10)).height();
    EXPECT_NEAR(boundingSize(AttributedString(QStringLiteral("a\nb"), pa), Size(100, 1e9)).height(),
        2 * lh + 7, 0.5);
    const double wrapWidth = lineWidth(QStringLiteral("中中"), Font::system(10)) + 0.5;
    EXPECT_NEAR(boundingSize(AttributedString(QStringLiteral("中中中中"), pa), Size(wrapWidth, 1e9))
                    .height(),
        2 * lh + 5, 0.5);
}

class ImageAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir = testsupport::appHome() + "/images-" + QString::number(qrand());
        QDir().mkpath(_dir);
        Image::setSearchPaths({_dir});
        Image::setDeviceScale(2);
    }
    void TearDown() override
    {
        Image::setSearchPaths({});
        Image::setDeviceScale(2);
    }
    static int qrand()
    {
        static int n = 0;
        return ++n;
    }
    void writePng(const QString &name, QSize px, QColor c)
    {
        QImage img(px, QImage::Format_ARGB32);
        img.fill(c);
        ASSERT_TRUE(img.save(_dir + "/" + name));
    }
    QString _dir;
};

TEST_F(ImageAssets, NamedPicksTheScaleOfTheDevice)
{
    writePng("icon.png", QSize(10, 10), Qt::red);
    writePng("icon@2x.png", QSize(20, 20), Qt::green);
    writePng("icon@3x.png", QSize(30, 30), Qt::blue);
    Image img = Image::named("icon");
    EXPECT_EQ(img.scale(), 2);
    EXPECT_EQ(img.size(), Size(10, 10));
    EXPECT_EQ(img.pixels().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(Image::named("icon.png").scale(), 2);
    Image::setDeviceScale(3);
    EXPECT_EQ(Image::named("icon").scale(), 3);
    EXPECT_EQ(Image::named("icon").size(), Size(10, 10));
    EXPECT_TRUE(Image::named("missing").isNull());
    EXPECT_TRUE(Image::named("../etc/passwd").isNull());
    EXPECT_EQ(Image::named("missing").size(), Size(0, 0));
}

TEST_F(ImageAssets, FallsBackToOtherScalesAndSvg)
{
    writePng("only1x.png", QSize(8, 6), Qt::red);
    EXPECT_EQ(Image::named("only1x").scale(), 1);
    EXPECT_EQ(Image::named("only1x").size(), Size(8, 6));
    QFile svg(_dir + "/shape.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'>"
              "<rect width='12' height='8' fill='#0000ff'/></svg>");
    svg.close();
    Image s = Image::named("shape");
    EXPECT_EQ(s.size(), Size(12, 8));
    EXPECT_EQ(s.scale(), 2);
    EXPECT_EQ(s.pixels().size(), QSize(24, 16));
    EXPECT_EQ(s.pixels().pixelColor(12, 8), QColor(Qt::blue));
}

// A drawing is drawn once per file and scale and its pixels kept in the caches folder: a later
// start reads them back; a changed file, another scale or a damaged kept file draws it again.
TEST_F(ImageAssets, DrawingsAreKeptDrawnUntilTheirFileChanges)
{
    const QString path = _dir + "/kept.svg";
    const auto writeSvg = [&](const char *colour, int width) {
        QFile svg(path);
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        svg.write(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='")
            + QByteArray::number(width) + "' height='8'><rect width='40' height='8' fill='" + colour
            + "'/></svg>");
    };
    const QString kept = sys::AppHome::caches() + "/RenderedDrawings";
    const auto keptFiles = [&] {
        sys::FileWriteQueue::shared().drain();
        return QDir(kept).entryList({"*.argb"}, QDir::Files);
    };
    const QStringList before = keptFiles();
    writeSvg("#0000ff", 12);
    const Image drawn = Image::fromFile(path);
    ASSERT_EQ(drawn.pixels().size(), QSize(24, 16));
    const QStringList afterFirst = keptFiles();
    ASSERT_EQ(afterFirst.size(), before.size() + 1);
    QString file;
    for (const QString &name : afterFirst)
        if (!before.contains(name))
            file = kept + '/' + name;
    // Read back: the same pixels, and nothing drawn or kept anew.
    const Image read = Image::fromFile(path);
    EXPECT_EQ(read.pixels(), drawn.pixels());
    EXPECT_EQ(read.scale(), 2);
    EXPECT_EQ(keptFiles(), afterFirst);
    // A damaged kept file is not used: the drawing is drawn again and kept again.
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        damaged.resize(damaged.size() - 5);
    }
    EXPECT_EQ(Image::fromFile(path).pixels(), drawn.pixels());
    sys::FileWriteQueue::shared().drain();
    EXPECT_EQ(QFileInfo(file).size(), 8 + 8 + 24 * 16 * 4);
    // Another scale, and a changed file, each get their own.
    Image::setDeviceScale(3);
    EXPECT_EQ(Image::fromFile(path).pixels().size(), QSize(36, 24));
    Image::setDeviceScale(2);
    writeSvg("#ff0000", 14);
    const Image changed = Image::fromFile(path);
    EXPECT_EQ(changed.pixels().size(), QSize(28, 16));
    EXPECT_EQ(changed.pixels().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(keptFiles().size(), afterFirst.size() + 2);
}

TEST(ImageDefaults, AppPicturesAreFoundWithoutTheAssetsVariable)
{
    // A test binary started by hand has no ORBILO_ASSETS: its pictures must still load, or
    // every comparison of two of them passes as null against null.
    const QByteArray saved = qgetenv("ORBILO_ASSETS");
    qunsetenv("ORBILO_ASSETS");
    Image::setSearchPaths({});
    Image::clearCache();
    const Image picture = Image::named("ic_add_orange");
    qputenv("ORBILO_ASSETS", saved);
    Image::clearCache();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(Image::named("no_such_picture").isNull());
}

TEST(ImageOps, TemplateTintGreyAndData)
{
    QImage px(4, 4, QImage::Format_ARGB32);
    px.fill(Qt::transparent);
    px.setPixelColor(1, 1, QColor(255, 0, 0));
    Image img(px, 2);
    Image t = img.tinted(Color::blue());
    EXPECT_EQ(t.pixels().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(t.pixels().pixelColor(0, 0).alpha(), 0);
    const QColor g = img.grey().pixels().pixelColor(1, 1);
    EXPECT_EQ(g.red(), g.green());
    EXPECT_EQ(g.green(), g.blue());
    EXPECT_EQ(g.red(), qGray(255, 0, 0));
    Image round = Image::fromData(img.pngData(), 2);
    EXPECT_EQ(round, img);
    EXPECT_TRUE(Image::fromData("not an image").isNull());
    EXPECT_EQ(img.withRenderingMode(Image::RenderingMode::Template).renderingMode(),
        Image::RenderingMode::Template);
}

TEST(ImageOps, ResizableKeepsCapsAndStretchesTheMiddle)
{
    // A 3x3 point image at 1x: red corners, green edges, blue centre.
    QImage px(3, 3, QImage::Format_ARGB32);
    px.fill(Qt::green);
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}})
        px.setPixelColor(x, y, Qt::red);
    px.setPixelColor(1, 1, Qt::blue);
    Image img = Image(px, 1).resizable({1, 1, 1, 1}, Image::ResizingMode::Stretch);
    EXPECT_TRUE(img.isResizable());
    DrawingContext ctx(Size(20, 10), false, 1);
    ctx.painter().setRenderHint(QPainter::SmoothPixmapTransform, false);
    img.draw(ctx.painter(), Rect(0, 0, 20, 10));
    const QImage out = ctx.image().pixels();
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(19, 9), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(10, 0), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(0, 5), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(10, 5), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(18, 8), QColor(Qt::blue));
    Image st = Image(px, 1).stretchable(1, 1);
    EXPECT_EQ(st.capInsets(), (EdgeInsets{1, 1, 1, 1}));
}

TEST(ImageOps, AStretchedImageShowsNoSeamWherePiecesMeetInsideAPixel)
{
    // One solid colour at 2x, caps of 4.5 points: at 1x and at a half-point offset the pieces
    // meet inside device pixels, which must still be the solid colour.
    QImage px(20, 20, QImage::Format_ARGB32);
    px.fill(QColor(63, 165, 242));
    const Image img = Image(px, 2).stretchable(4.5, 4.5);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        DrawingContext ctx(Size(40, 40), false, scale);
        img.draw(ctx.painter(), Rect(2.5, 2.5, 30.25, 30.25));
        const QImage out = ctx.image().pixels();
        const int inner = int(3 * scale);
        const int outer = int(32 * scale);
        for (int i = inner; i < outer; ++i) {
            EXPECT_EQ(out.pixelColor(i, int(20 * scale)), QColor(63, 165, 242)) << "x " << i;
            EXPECT_EQ(out.pixelColor(int(20 * scale), i), QColor(63, 165, 242)) << "y " << i;
        }
    }
}

TEST(DrawingContextTest, PathsBlendModesAndScale)
{
    DrawingContext ctx(Size(20, 20), false, 2);
    EXPECT_EQ(ctx.image().pixels().size(), QSize(40, 40));
    ctx.setFillColor(Color::white(1));
    ctx.fill(Path::roundedRect(Rect(0, 0, 20, 20), 6));
    // The rounded corner stays transparent, the middle is filled.
    EXPECT_EQ(ctx.image().pixels().pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(ctx.image().pixels().pixelColor(20, 20), QColor(Qt::white));
    // Multiply by red keeps red; source-atop paints only where something is.
    ctx.setBlendMode(BlendMode::Multiply);
    ctx.setFillColor(Color::red());
    ctx.fill(Rect(0, 0, 20, 10));
    ctx.setBlendMode(BlendMode::SourceAtop);
    ctx.setFillColor(Color::blue());
    ctx.fill(Rect(0, 10, 20, 10));
    const QImage out = ctx.image().pixels();
    EXPECT_EQ(out.pixelColor(20, 5), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(20, 30), QColor(Qt::blue));
    EXPECT_EQ(out.pixelColor(0, 39).alpha(), 0);
    // A half-circle arc clockwise from 0 to pi covers the lower half only.
    DrawingContext arc(Size(20, 20), false, 1);
    arc.setFillColor(Color::black());
    Path p = Path::arc(Point(10, 10), 10, 0, M_PI, true);
    p.close();
    arc.fill(p);
    EXPECT_EQ(arc.image().pixels().pixelColor(10, 15).alpha(), 255);
    EXPECT_EQ(arc.image().pixels().pixelColor(10, 5).alpha(), 0);
    // Global alpha halves what is drawn.
    DrawingContext half(Size(2, 2), false, 1);
    half.setAlpha(0.5);
    half.setFillColor(Color::black());
    half.fill(Rect(0, 0, 2, 2));
    EXPECT_NEAR(half.image().pixels().pixelColor(0, 0).alpha(), 128, 1);
}

TEST(DrawingContextTest, DrawsChineseText)
{
    DrawingContext ctx(Size(40, 20), true, 2);
    ctx.drawText(QStringLiteral("中文"), Point(0, 0), Font::system(16), Color::black());
    const QImage out = ctx.image().pixels();
    int dark = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            dark += qGray(out.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);
}

namespace {
// The topmost row with a dark pixel, or -1.
int firstInkRow(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return y;
    return -1;
}

QImage render(const AttributedString &s)
{
    DrawingContext ctx(Size(60, 60), true, 1);
    ctx.drawText(s, Rect(0, 10, 60, 50));
    return ctx.image().pixels();
}
}  // namespace

TEST(TextDrawing, BaselineOffsetRaisesAndUnderlineDrawsBelow)
{
    TextAttributes plain;
    plain.font = Font::system(20);
    plain.color = Color::black();
    TextAttributes raised = plain;
    raised.baselineOffset = 6;
    const int base = firstInkRow(render(AttributedString(QStringLiteral("中"), plain)));
    const int up = firstInkRow(render(AttributedString(QStringLiteral("中"), raised)));
    ASSERT_GE(base, 0);
    EXPECT_NEAR(base - up, 6, 1.5);
    // An underlined space has ink only from its underline, below the glyphs' top.
    TextAttributes under = plain;
    under.underline = true;
    EXPECT_GT(firstInkRow(render(AttributedString(QStringLiteral("   "), under))), base);
    EXPECT_EQ(firstInkRow(render(AttributedString(QStringLiteral("   "), plain))), -1);
}

TEST(DrawingContextTest, DashesInPointsWithAPhaseAndAlphaAreKeptBySaveState)
{
    // A 1-point line dashed 2 on, 2 off at 1x: pixels 0-1 drawn, 2-3 left out, and so on; a
    // phase of 2 starts in the gap.
    struct Case {
        double phase;
        QList<int> drawn;
        QList<int> empty;
    };
    const Case cases[] = {{0, {0, 1, 4, 5, 8}, {2, 3, 6, 7}}, {2, {2, 3, 6, 7}, {0, 1, 4, 5}}};
    for (const Case &c : cases) {
        DrawingContext ctx(Size(12, 3), false, 1);
        ctx.painter().setRenderHint(QPainter::Antialiasing, false);
        ctx.saveState();
        ctx.setStrokeColor(Color::red());
        ctx.setLineWidth(1);
        ctx.setLineDash(c.phase, {2, 2});
        ctx.setAlpha(0.4);
        Path line;
        line.moveTo(Point(0, 1.5));
        line.lineTo(Point(12, 1.5));
        ctx.stroke(line);
        ctx.restoreState();
        const QImage out = ctx.image().pixels();
        for (int x : c.drawn) {
            EXPECT_NEAR(out.pixelColor(x, 1).alphaF(), 0.4, 0.01) << c.phase << " x " << x;
        }
        for (int x : c.empty) {
            EXPECT_EQ(out.pixelColor(x, 1).alpha(), 0) << c.phase << " x " << x;
        }
        // The state after restoreState strokes solid, opaque and black again.
        Path again;
        again.moveTo(Point(0, 0.5));
        again.lineTo(Point(12, 0.5));
        ctx.stroke(again);
        const QImage solid = ctx.image().pixels();
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(solid.pixelColor(x, 0), QColor(Qt::black)) << x;
    }
}

TEST(DrawingContextTest, PathsTellInsideByTheirFillRule)
{
    // Two overlapping squares: the overlap is inside by non-zero winding, outside by even-odd.
    Path p;
    p.append(Path::rect(Rect(0, 0, 10, 10)));
    p.append(Path::rect(Rect(5, 5, 10, 10)));
    p.setUsesEvenOddFillRule(false);
    EXPECT_TRUE(p.contains(Point(7, 7)));
    p.setUsesEvenOddFillRule(true);
    EXPECT_FALSE(p.contains(Point(7, 7)));
    EXPECT_TRUE(p.contains(Point(2, 2)));
}
