// The emoticon list: the bundled entries, the two lookups by name and the paging grid.
#include "chat/ZQFacialView.h"

#include "sys/Bundle.h"
#include "sys/PropertyList.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A resource folder holding an "emj" list of `count` entries over the bundle's own GIFs.
class EmojiResources {
public:
    // Each entry must hold three strings in this order: display code, GIF file name, picture URL.
    // Fewer would make at() run past the end.
    explicit EmojiResources(const QList<QStringList> &entries)
    {
        // Read before the resource path is switched below, since afterwards it would name the
        // temporary folder and the copies would find no source.
        const QString bundled = sys::Bundle::resourcePath();
        QDir(dir.path()).mkpath(ZQFacialView::kGifFolder);
        const sys::ArrayPtr list = sys::Array::create(true);
        for (const QStringList &e : entries) {
            list->append(sys::Dictionary::create({{ZQFacialView::kDisplayCodeKey, e.at(0)},
                {ZQFacialView::kGifNameKey, e.at(1)}, {ZQFacialView::kPngUrlKey, e.at(2)}}));
            // QFile::copy creates no folders, which is why the GIF folder is made first. It also
            // does not overwrite, so when entries share a GIF the first copy stays and the later
            // calls return false without harm.
            QFile::copy(bundled + QStringLiteral("/emoji/") + e.at(1),
                dir.path() + QStringLiteral("/emoji/") + e.at(1));
        }
        sys::PropertyList::writeFile(dir.path() + QStringLiteral("/emj.plist"), list);
        sys::Bundle::setResourcePath(dir.path());
    }
    // The destructor body runs before the members are destroyed, so the path is reset while the
    // temporary folder still exists.
    ~EmojiResources() { sys::Bundle::setResourcePath(QString()); }

    // Entry 4 becomes code "e4x" with the second GIF, as 4 % 3 is 1. The closing "x" keeps one
    // code from occurring in another: "e1" would be found inside "e10", but "e1x" is not inside
    // "e10x".
    static QList<QStringList> numbered(int count)
    {
        static const QStringList gifs = {QStringLiteral("emj_weixiao.gif"),
            QStringLiteral("emj_daxiao.gif"), QStringLiteral("emj_liulei.gif")};
        QList<QStringList> entries;
        for (int i = 0; i < count; ++i)
            entries.append({QStringLiteral("e%1x").arg(i), gifs.at(i % gifs.size()),
                QStringLiteral("https://img.example/e%1.png").arg(i)});
        return entries;
    }

private:
    QTemporaryDir dir;
};

}  // namespace

TEST(EmojiList, EveryBundledEntryHasItsGifAndAnHttpsPicture)
{
    const sys::ArrayPtr list = ZQFacialView::emojiList();
    ASSERT_EQ(list->count(), 16);
    for (qsizetype i = 0; i < list->count(); ++i) {
        const sys::DictionaryPtr e = list->at(i).dictionary();
        ASSERT_TRUE(e);
        const QString code = e->value(ZQFacialView::kDisplayCodeKey).toString();
        EXPECT_FALSE(code.isEmpty());
        const ui::Image gif
            = ZQFacialView::gifImageNamed(e->value(ZQFacialView::kGifNameKey).toString());
        EXPECT_FALSE(gif.isNull()) << code.toStdString();
        EXPECT_EQ(gif.size(), ui::Size(60, 60));
        EXPECT_TRUE(e->value(ZQFacialView::kPngUrlKey).toString().startsWith("https://"));
        // Each code finds its own entry: no code contains another one.
        EXPECT_EQ(ZQFacialView::imageNamedWithEmoji(code),
            e->value(ZQFacialView::kGifNameKey).toString());
    }
}

TEST(EmojiList, LookupsTakeTheLastEntryWhoseCodeOccursInTheName)
{
    // The order matters here: "b" stands last, so it beats "ab" and "cd" wherever it occurs. In
    // "xxcdyyab" all three codes occur and the answer is still that of "b".
    EmojiResources resources({{"ab", "emj_weixiao.gif", "https://img.example/ab.png"},
        {"cd", "emj_daxiao.gif", "https://img.example/cd.png"},
        {"b", "emj_liulei.gif", "https://img.example/b.png"}});
    struct Case {
        QString name;
        QString url;
        QString gif;
    };
    const QList<Case> cases = {
        {"ab", "https://img.example/b.png", "emj_liulei.gif"},  // "b" occurs in "ab" and is later
        {"cd", "https://img.example/cd.png", "emj_daxiao.gif"},
        {"xxcdyyab", "https://img.example/b.png", "emj_liulei.gif"},
        {"cdx", "https://img.example/cd.png", "emj_daxiao.gif"},
        {"zz", QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        // QString's == treats null and empty as equal, so for the names without a match either
        // answer would pass here. The test of the missing list checks for null itself.
        EXPECT_EQ(ZQFacialView::imageUrlWithEmoji(c.name), c.url) << c.name.toStdString();
        EXPECT_EQ(ZQFacialView::imageNamedWithEmoji(c.name), c.gif) << c.name.toStdString();
    }
}

TEST(EmojiList, AMissingListAnswersNothing)
{
    // The folder has no emj.plist. The list still comes back as an array with no entries, not as a
    // null pointer, since count() is called on it directly.
    QTemporaryDir empty;
    sys::Bundle::setResourcePath(empty.path());
    EXPECT_EQ(ZQFacialView::emojiList()->count(), 0);
    EXPECT_TRUE(ZQFacialView::imageUrlWithEmoji(QStringLiteral("微笑")).isNull());
    // After the reset the same lookup finds an entry again, so the empty answer was not kept from
    // the time the list was missing.
    sys::Bundle::setResourcePath(QString());
    EXPECT_FALSE(ZQFacialView::imageUrlWithEmoji(QStringLiteral("微笑")).isNull());
}

TEST(EmojiGrid, PagesOfEightInTwoRowsOfFour)
{
    struct Case {
        int count;
        double contentWidth;
    };
    // The content is 320 wide for each started page of eight: 10 entries need two pages just as 16
    // do, while 8 fill exactly one.
    for (const Case c : {Case{16, 2 * 320.0}, Case{10, 2 * 320.0}, Case{8, 320.0}}) {
        EmojiResources resources(EmojiResources::numbered(c.count));
        ZQFacialView grid(ui::Rect(5, 5, 320, 190));
        // The cells do not take the 30 by 30 passed here: they share out the page, 320 / 4 = 80
        // wide and 190 / 2 = 95 high. Their frames count from the content's corner, so the grid's
        // own offset of 5 does not show in them.
        grid.loadFacialView(1, ui::Size(30, 30));
        ASSERT_EQ(grid.faces().size(), c.count);
        EXPECT_EQ(grid.contentSize(), ui::Size(c.contentWidth, 190));
        // The first of the second page sits at its top left.
        if (c.count > 8) {
            EXPECT_EQ(grid.cellAt(8)->frame(), ui::Rect(320, 0, 80, 95));
        }
        // Index 5 is on the first page in row 5 / 4 = 1 and column 5 % 4 = 1, which gives x = 80
        // and y = 95.
        EXPECT_EQ(grid.cellAt(5)->frame(), ui::Rect(80, 95, 80, 95));
        EXPECT_EQ(grid.cellAt(c.count - 1)->tag(), c.count - 1);
        EXPECT_EQ(grid.emojiTitles(), grid.emojiTexts());
    }
}

TEST(EmojiGrid, AnEntryWithoutItsGifIsLeftOut)
{
    EmojiResources resources({{"ok", "emj_weixiao.gif", "https://img.example/ok.png"}});
    const sys::ArrayPtr list = ZQFacialView::emojiList();
    list->append(sys::Dictionary::create({{ZQFacialView::kDisplayCodeKey, "gone"},
        {ZQFacialView::kGifNameKey, "nothing.gif"}, {ZQFacialView::kPngUrlKey, "x"}}));
    // The resource path points at the temporary folder while `resources` lives, so this overwrites
    // the list there and not the bundled one.
    sys::PropertyList::writeFile(sys::Bundle::resourcePath() + QStringLiteral("/emj.plist"), list);
    // The texts are there without a call to loadFacialView, and the entry whose GIF cannot be
    // found is missing from them.
    ZQFacialView grid(ui::Rect(0, 0, 320, 190));
    EXPECT_EQ(grid.emojiTexts(), QStringList{QStringLiteral("ok")});
}
