// Pictures of whole screens: a navigation stack over a table under a tab bar.
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Room the outer side bearings of a text's first and last glyph may leave, in points.
constexpr double kBearings = 3;

// A screen whose view is a grouped-looking table of settings.
class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit ListScreen(const QString &title) { setTitle(title); }
    TableView *table = nullptr;

protected:
    void loadView() override
    {
        table = new TableView(Rect(0, 0, 375, 667), TableView::Style::Plain);
        table->setDataSource(this);
        table->setDelegate(this);
        setView(table);
    }
    int numberOfSectionsInTableView(TableView *) override { return 2; }
    int numberOfRowsInSection(TableView *, int s) override { return s == 0 ? 3 : 12; }
    QString titleForHeaderInSection(TableView *, int s) override
    {
        return s == 0 ? QStringLiteral("机构") : QStringLiteral("学员");
    }
    TableViewCell *cellForRowAtIndexPath(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *c = t->dequeueReusableCellWithIdentifier("cell");
        if (!c)
            c = new TableViewCell(TableViewCell::Style::Value1, "cell");
        c->textLabel()->setText(ip.section == 0 ? QStringLiteral("课程管理 %1").arg(ip.row + 1)
                                                : QStringLiteral("学员 %1").arg(ip.row + 1));
        c->detailTextLabel()->setText(QString::number(ip.row * 7));
        c->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return c;
    }
};

int countPixels(const QImage &png, QRect r, const std::function<bool(QColor)> &pred)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += pred(png.pixelColor(x, y));
    return n;
}

// The box of the pixels inside `r` that pass `pred`.
QRect inkBox(const QImage &png, QRect r, const std::function<bool(QColor)> &pred)
{
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pred(png.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A label's text drawn whole: its glyphs' pixels span the width the text measures, less the
// outer side bearings. A glyph clipped by a too-narrow parent makes the span fall short, which
// a count of coloured pixels does not notice.
void expectDrawnWhole(
    const QImage &png, const Label *label, const std::function<bool(QColor)> &pred)
{
    ASSERT_NE(label, nullptr);
    const double scale = png.width() / Screen::size().width();
    const Rect onScreen = label->convertRectTo(label->bounds(), nullptr);
    // Where the glyphs could be drawn if nothing clipped them, with a margin either side.
    const QRect area = QRectF(scale * (onScreen.left() - 4), scale * onScreen.top(),
        scale * (onScreen.width() + 8), scale * onScreen.height())
                           .toRect();
    const QRect ink = inkBox(png, area, pred);
    const double measured = lineWidth(label->text(), label->font()) * scale;
    ASSERT_FALSE(ink.isEmpty()) << label->text().toStdString();
    EXPECT_GE(ink.width(), measured - kBearings * scale) << label->text().toStdString();
    EXPECT_LE(ink.width(), measured + scale) << label->text().toStdString();
}

}  // namespace

TEST(Screenshots, NavigationStackWithATableUnderATabBar)
{
    testsupport::VirtualClockScope clock;
    Window window;
    window.makeKeyAndVisible();
    auto *tabs = new TabBarController();
    auto *home = new ListScreen(QStringLiteral("首页"));
    auto *nav = new NavigationController(home);
    nav->tabBarItem()->setTitle(QStringLiteral("首页"));
    nav->tabBarItem()->setBadgeNumber(3);
    auto *me = new ListScreen(QStringLiteral("我"));
    me->tabBarItem()->setTitle(QStringLiteral("我"));
    tabs->setViewControllers({nav, me});
    tabs->installAsRootOf(&window);
    auto *detail = new ListScreen(QStringLiteral("学员管理"));
    detail->navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("添加")));
    nav->pushViewController(detail, true);
    test::finishAnimations();
    test::layoutAll();

    const QString stackPath = testsupport::screenshotPath("navigation-stack.png");
    ASSERT_TRUE(test::savePng(nullptr, stackPath));
    QImage png(stackPath);
    ASSERT_EQ(png.size(), QSize(750, 1334));
    // The table starts under the bar (its first header), not behind it.
    EXPECT_EQ(detail->table->contentOffset().y(), -64);
    EXPECT_EQ(detail->table->rectForHeaderInSection(0).top(), 0);
    // Bar: near-white with a hairline; dark title glyphs in the middle; blue back and add.
    EXPECT_GT(png.pixelColor(100, 60).lightness(), 240);
    EXPECT_GT(
        countPixels(png, QRect(280, 48, 190, 72), [](QColor c) { return c.lightness() < 80; }),
        150);
    auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 80; };
    EXPECT_GT(countPixels(png, QRect(0, 48, 200, 72), blue), 100);  // chevron and "首页"
    EXPECT_GT(countPixels(png, QRect(620, 48, 130, 72), blue), 50);  // "添加"
    // Each text of the bar is drawn whole, the back button's title too.
    View *bar = nav->navigationBar();
    auto *back = dynamic_cast<Button *>(test::findById(QStringLiteral("backButton"), bar));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->titleLabel()->text(), QStringLiteral("首页"));
    expectDrawnWhole(png, back->titleLabel(), blue);
    View *add = test::findByText(QStringLiteral("添加"), bar);
    auto *addButton = dynamic_cast<Button *>(add);
    expectDrawnWhole(png, addButton ? addButton->titleLabel() : dynamic_cast<Label *>(add), blue);
    expectDrawnWhole(png,
        dynamic_cast<Label *>(test::findById(QStringLiteral("navigationTitle"), bar)),
        [](QColor c) { return c.lightness() < 128; });
    EXPECT_LT(png.pixelColor(400, 127).lightness(), 220);  // the shadow line
    // Header band of the first section, then white rows with grey separators.
    EXPECT_EQ(png.pixelColor(700, 128 + 20), QColor(247, 247, 247));
    EXPECT_EQ(png.pixelColor(700, 128 + 56 + 40), QColor(Qt::white));
    const int separatorY = 2 * (64 + 28 + 44) - 1;
    EXPECT_EQ(png.pixelColor(400, separatorY), QColor(200, 199, 204));
    EXPECT_EQ(png.pixelColor(10, separatorY), QColor(Qt::white));  // the left inset
    // The pushed screen hides no tab bar (it did not ask): bar at the bottom, badge in red.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_GT(countPixels(png, QRect(0, 1236, 375, 98), blue), 50);  // the selected tab
    EXPECT_GT(countPixels(png, QRect(0, 1236, 375, 40),
                  [](QColor c) { return c.red() > 240 && c.green() < 80; }),
        50);

    // The other tab, scrolled: plain headers stay pinned under the bar.
    ASSERT_TRUE(test::tap(tabs->tabBar()->buttonAt(1)));
    me->table->setContentOffset(Point(0, 200));
    test::layoutAll();
    const QString tabPath = testsupport::screenshotPath("tab-bar.png");
    ASSERT_TRUE(test::savePng(nullptr, tabPath));
    QImage tab(tabPath);
    ASSERT_FALSE(tab.isNull());
    EXPECT_EQ(me->table->headerViewForSection(1)->frame().top(), 200 + 20);
    EXPECT_EQ(tab.pixelColor(700, 2 * 20 + 20), QColor(247, 247, 247));
    EXPECT_GT(countPixels(tab, QRect(375, 1236, 375, 98), blue), 30);
}
