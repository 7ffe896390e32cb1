/*
 * Checks the static helpers of IMLinshiTool: pinyin spelling, MD5 and size texts, wrapping of
 * message text, and folder and file queries. Most tests walk a table of inputs and expected
 * results. The wrapping tests mostly derive their widths from ui::singleLineSize at run time, so
 * they hold for whatever glyph widths the font has. The file test works on disk in its own folder
 * and removes it at the end.
 */
#include "chat/core/IMLinshiTool.h"

#include "support/TestSupport.h"
#include "ui/Font.h"
#include "ui/Text.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(IMLinshiToolPinyin, SpellsNamesAndKeepsAscii)
{
    struct Case {
        QString text;
        QString pinyin;
    };
    // Bytes above 95 lose 32: a is 97 and gives 65, A; { is 123 and gives 91, [; the backquote is
    // 96 and gives 64, @. Digits, the space and capitals lie at or below 95 and pass unchanged.
    const Case cases[] = {
        {"abc", "ABC"},
        {"张三", "ZHANGSAN"},
        {"a张b", "AZHANGB"},
        {"Li，Lei", "LILEI"},  // the full-width comma of area 1 adds nothing
        {"x{|}~`", "X[\\]^@"},  // bytes above 95 are lowered by 32, letters or not
        {"中国 2", "ZHONGGUO 2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IMLinshiTool::pinyinFromChineseString(c.text), c.pinyin) << c.text.toStdString();
    // Null and empty input must both give a null string, which is stricter than an empty one.
    EXPECT_TRUE(IMLinshiTool::pinyinFromChineseString(QString()).isNull());
    EXPECT_TRUE(IMLinshiTool::pinyinFromChineseString(QString("")).isNull());
}

TEST(IMLinshiToolPinyin, CharactersOutsideGB2312KeepOnlyTheirAsciiBytes)
{
    // U+20000 is a four-byte GB18030 sequence 0x95 0x32 0x82 0x36: only the two digits remain.
    const QString outside = QString::fromUcs4(U"\U00020000");
    EXPECT_EQ(IMLinshiTool::pinyinFromChineseString(outside), "26");
    // The characters on both sides must keep their syllables, so the four bytes in between may not
    // shift how the following two-byte character is read.
    EXPECT_EQ(IMLinshiTool::pinyinFromChineseString("王" + outside + "五"), "WANG26WU");
}

TEST(IMLinshiToolPinyin, TellingRowsOfTheTable)
{
    struct Row {
        int first;
        int last;
        const char *syllable;
    };
    const Row rows[] = {
        {1601, 1602, "A"},
        {1603, 1615, "AI"},
        {1616, 1624, "AN"},
        {1625, 1627, "ANG"},
        {5582, 5589, "ZUO"},
        {5601, 5601, "CHU"},
    };
    // Both ends of a row are included, and adjoining rows test the borders: 1602 is still A, 1603
    // is already AI.
    for (const Row &r : rows)
        for (int code = r.first; code <= r.last; ++code)
            EXPECT_EQ(IMLinshiTool::pinyinSyllableForCode(code), r.syllable) << code;
    // The first code after the ANG row, which pins that row's upper end at 1627.
    EXPECT_EQ(IMLinshiTool::pinyinSyllableForCode(1628), "AO");
    // Symbols, empty positions and codes past the table have no syllable.
    for (int code : {101, 312, 5590, 5594, 8795, 9001})
        EXPECT_TRUE(IMLinshiTool::pinyinSyllableForCode(code).isEmpty()) << code;
}

TEST(IMLinshiToolText, Md5AndSizeTexts)
{
    EXPECT_EQ(IMLinshiTool::getStringWithStringByMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The text counts only up to its first zero character, so the digest is that of "abc" alone.
    EXPECT_EQ(IMLinshiTool::getStringWithStringByMD5(QString("abc") + QChar(0) + "def"),
        "900150983cd24fb0d6963f7d28e17f72");

    struct Size {
        qint64 bytes;
        QString text;
    };
    // Zero and negative sizes give null. The unit changes exactly at 1024, so 1023 stays in bytes.
    // 2688 / 1024 = 2.625 is a tie and goes down to the even 2.62, while 1160 / 1024 = 1.1328 is
    // no tie and gives 1.13.
    const Size sizes[] = {
        {0, QString()},
        {-5, QString()},
        {1, "1.00B"},
        {1023, "1023.00B"},
        {1024, "1.00K"},
        {1536, "1.50K"},
        // Exact ties round to even, as the C formatter does: 1152 / 1024 = 1.125.
        {1152, "1.12K"},
        {1160, "1.13K"},
        {2688, "2.62K"},
        {1048576, "1.00M"},
        {1073741824, "1.00G"},
        {5LL * 1073741824, "5.00G"},
    };
    for (const Size &s : sizes) {
        EXPECT_EQ(IMLinshiTool::getSizeStrWithFileSize(s.bytes), s.text) << s.bytes;
        // QString's == takes null and empty as equal, so nullness needs its own check.
        EXPECT_EQ(IMLinshiTool::getSizeStrWithFileSize(s.bytes).isNull(), s.text.isNull());
    }
}

TEST(IMLinshiToolText, LineCountAndSplitWrapGreedily)
{
    const ui::Font font = ui::Font::system(14);
    const double letter = ui::singleLineSize("W", font).width();
    // Three "W" fit on a line, four do not.
    const double width = ui::singleLineSize("WWW", font).width() + letter / 4;
    // Guards the premise of the counts below; without it a font with odd spacing would make them
    // fail for the wrong reason.
    ASSERT_GT(ui::singleLineSize("WWWW", font).width(), width);

    // Seven letters at three to a line fill two lines and leave one letter for a third.
    EXPECT_EQ(IMLinshiTool::getMsgLineCount("WWWWWWW", font, width), 3);
    EXPECT_EQ(IMLinshiTool::splitMsg("WWWWWWW", font, width), QStringList({"WWW", "WWW", "W"}));
    EXPECT_EQ(IMLinshiTool::getMsgLineCount(QString(), font, width), 0);
    EXPECT_TRUE(IMLinshiTool::splitMsg(QString(), font, width).isEmpty());

    // Line breaks: a blank middle line, a leading break, a trailing break.
    EXPECT_EQ(IMLinshiTool::splitMsg("W\n\nW", font, width), QStringList({"W", "", "W"}));
    EXPECT_EQ(IMLinshiTool::splitMsg("\nW", font, width), QStringList({"", "W"}));
    // A trailing break ends its line but opens no new one, unlike a leading break.
    EXPECT_EQ(IMLinshiTool::splitMsg("W\n", font, width), QStringList({"W"}));
    // The fourth W wraps to a line of its own, and the break then ends that line, so the last W
    // does not join it.
    EXPECT_EQ(IMLinshiTool::splitMsg("WWWW\nW", font, width), QStringList({"WWW", "W", "W"}));

    // Narrower than any one character: nothing is counted.
    EXPECT_EQ(IMLinshiTool::getMsgLineCount("WWW", font, letter / 2), 0);
    EXPECT_TRUE(IMLinshiTool::splitMsg("WWW", font, letter / 2).isEmpty());
    // A too-wide character further on stops the wrapping after the lines before it.
    const double narrow = ui::singleLineSize("i", font).width() + 0.01;
    ASSERT_LT(narrow, letter);
    // W does not fit, so the i after it is dropped as well, although it would fit by itself.
    EXPECT_EQ(IMLinshiTool::splitMsg("iiWi", font, narrow), QStringList({"i", "i"}));
    EXPECT_EQ(IMLinshiTool::getMsgLineCount("iiWi", font, narrow), 2);

    // Without line breaks the two agree.
    const QString text = "消息的内容很长，需要分成好几行来显示";
    EXPECT_EQ(IMLinshiTool::getMsgLineCount(text, font, 60),
        int(IMLinshiTool::splitMsg(text, font, 60).size()));
}

TEST(IMLinshiToolFiles, FoldersFilesAndSizes)
{
    const QString root = testsupport::appHome() + "/linshi";
    const QString folder = root + "/a/b";
    EXPECT_FALSE(IMLinshiTool::ifExistDircory(folder));
    EXPECT_FALSE(IMLinshiTool::ifExistFile(folder));
    // Has to create the missing parents too, since neither linshi nor a exists yet.
    ASSERT_TRUE(IMLinshiTool::createDirectory(folder));
    EXPECT_TRUE(IMLinshiTool::ifExistDircory(folder));
    EXPECT_FALSE(IMLinshiTool::ifExistFile(folder));

    const QString file = folder + "/f.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    EXPECT_TRUE(IMLinshiTool::ifExistFile(file));
    EXPECT_FALSE(IMLinshiTool::ifExistDircory(file));
    EXPECT_EQ(IMLinshiTool::fileSizeAtPath(file), 5);
    // A missing file reports 0, so the size alone cannot tell it from an empty file.
    EXPECT_EQ(IMLinshiTool::fileSizeAtPath(folder + "/missing"), 0);
    EXPECT_FALSE(IMLinshiTool::getDocumnetsDirectory().isEmpty());
    // Removes the whole tree, because the test starts by expecting the folder to be absent.
    QDir(root).removeRecursively();
}
