// The table: rows and sections from the data source, reuse, heights, updates, selection,
// swipe buttons and the section index.
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ui;

namespace {

// Sections of named rows that the tests edit, with a log of delegate calls.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    QList<QStringList> sections;
    QStringList headers;
    QStringList log;
    QHash<QString, double> heights;
    bool editable = true;
    QStringList index;
    int made = 0;
    int asked = 0;

    int numberOfSectionsInTableView(TableView *) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView *, int s) override { return int(sections.value(s).size()); }
    TableViewCell *cellForRowAtIndexPath(TableView *t, const IndexPath &ip) override
    {
        ++asked;
        TableViewCell *c = t->dequeueReusableCellWithIdentifier("row");
        if (!c) {
            c = new TableViewCell(TableViewCell::Style::Value1, "row");
            ++made;
        }
        c->textLabel()->setText(sections[ip.section][ip.row]);
        return c;
    }
    QString titleForHeaderInSection(TableView *, int s) override { return headers.value(s); }
    bool canEditRowAtIndexPath(TableView *, const IndexPath &) override { return editable; }
    void commitEditingStyle(TableView *t, TableViewCell::EditingStyle, const IndexPath &ip) override
    {
        log << "commit " + sections[ip.section][ip.row];
        sections[ip.section].removeAt(ip.row);
        t->deleteRowsAtIndexPaths({ip});
    }
    QStringList sectionIndexTitlesForTableView(TableView *) override { return index; }
    double heightForRowAtIndexPath(TableView *, const IndexPath &ip) override
    {
        return heights.value(sections[ip.section][ip.row], kTableNoValue);
    }
    void didSelectRowAtIndexPath(TableView *, const IndexPath &ip) override
    {
        log << "select " + sections[ip.section][ip.row];
    }
    void didDeselectRowAtIndexPath(TableView *, const IndexPath &ip) override
    {
        log << "deselect " + sections[ip.section][ip.row];
    }
    IndexPath willSelectRowAtIndexPath(TableView *, const IndexPath &ip) override
    {
        return sections[ip.section][ip.row] == "locked" ? IndexPath() : ip;
    }

    static QStringList numbered(const QString &prefix, int n)
    {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << prefix + QString::number(i);
        return out;
    }
};

class Tables : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        table = new TableView(Rect(0, 0, 375, 667), TableView::Style::Plain, &window);
    }
    void show()
    {
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->layoutIfNeeded();
    }
    QStringList visibleTexts() const
    {
        QStringList out;
        for (TableViewCell *c : table->visibleCells())
            out << c->textLabel()->text();
        return out;
    }
    testsupport::VirtualClockScope clock;
    Rows rows;
    Window window;
    TableView *table = nullptr;
};

}  // namespace

TEST_F(Tables, RowsAndSectionsComeFromTheDataSourceWithHeaders)
{
    rows.sections = {{"a", "b"}, {}, {"c"}};
    rows.headers = {"第一组", "", "第三组"};
    show();
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    EXPECT_EQ(visibleTexts(), QStringList({"a", "b", "c"}));
    // Titled plain headers are 28 high, untitled ones take no room.
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 0, 375, 28));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), Rect(0, 72, 375, 44));
    EXPECT_EQ(table->rectForHeaderInSection(2).top(), 116);
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}).top(), 144);
    EXPECT_EQ(table->contentSize().height(), 188);
    auto *header = dynamic_cast<TableViewHeaderFooterView *>(table->headerViewForSection(2));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text(), "第三组");
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 150)), (IndexPath{2, 0}));
    EXPECT_FALSE(table->indexPathForRowAtPoint(Point(10, 120)).isValid());  // a header

    rows.sections[1] = {"x"};
    table->reloadData();
    EXPECT_EQ(visibleTexts(), QStringList({"a", "b", "x", "c"}));
}

TEST_F(Tables, OnlyVisibleRowsHaveCellsAndCellsAreReused)
{
    rows.sections = {Rows::numbered("r", 1000)};
    show();
    const int shown = int(table->visibleCells().size());
    EXPECT_EQ(shown, 16);  // 667 / 44, one partly shown
    EXPECT_EQ(rows.made, shown);
    table->setContentOffset(Point(0, 44 * 500));
    EXPECT_EQ(table->visibleCells().first()->textLabel()->text(), "r500");
    // Scrolling far made no new cells: the ones that left came back.
    EXPECT_LE(rows.made, shown + 1);
    EXPECT_LE(table->liveCellCount(), shown + 2);
    for (TableViewCell *c : table->visibleCells())
        EXPECT_EQ(table->rectForRowAtIndexPath(table->indexPathForCell(c)), c->frame());
    // Cells without an identifier are not kept.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("other"), nullptr);
    table->registerClass<TableViewCell>("made");
    TableViewCell *made = table->dequeueReusableCell("made", {0, 0});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->reuseIdentifier(), "made");
    delete made;
}

// A reload and a scroll to the end under a hold ask for the cells of the end only, once the
// last hold goes; the cells shown before that no row took again are hidden then.
TEST_F(Tables, AReloadAndAScrollUnderAHoldMakeOnlyTheCellsWhereTheyEnd)
{
    rows.sections = {Rows::numbered("a", 5)};
    show();
    const QList<TableViewCell *> before = table->visibleCells();
    ASSERT_EQ(before.size(), 5);
    rows.sections = {Rows::numbered("r", 200)};
    rows.asked = 0;
    {
        const TableView::CellsHeld outer(table);
        {
            const TableView::CellsHeld inner(table);
            table->reloadData();
        }
        EXPECT_TRUE(table->visibleCells().isEmpty()) << "an inner hold's end makes no cells";
        table->scrollToRowAtIndexPath({0, 199}, TableView::ScrollPosition::Bottom, false);
        EXPECT_EQ(rows.asked, 0);
        for (TableViewCell *c : before)
            EXPECT_FALSE(c->isHidden()) << "shown until the rows may take it again";
    }
    const QStringList shown = visibleTexts();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "r199");
    EXPECT_EQ(shown.first(), "r" + QString::number(200 - shown.size()));
    EXPECT_EQ(rows.asked, shown.size());
    for (TableViewCell *c : before)
        EXPECT_TRUE(table->visibleCells().contains(c) || c->isHidden());
    for (TableViewCell *c : table->visibleCells())
        EXPECT_FALSE(c->isHidden());
}

TEST_F(Tables, StepByStepScrollsKeepEveryShownRowOnItsPixelsAndHideTheRest)
{
    // Rows of uneven heights and steps off the whole pixel: each step moves the shown rows
    // together, takes leaving cells for the rows coming in, and places what rounding moves.
    rows.sections = {Rows::numbered("r", 300)};
    for (int i = 0; i < 300; ++i)
        rows.heights.insert("r" + QString::number(i), 44 + (i % 5) * 9.5);
    show();
    const QList<double> steps = {37.3, 0.4, 120.75, -15.5, 666.5, -300.25, 1.0};
    double y = 0;
    for (int pass = 0; pass < 12; ++pass) {
        for (double step : steps) {
            y = std::clamp(y + step, 0.0, table->maximumContentOffset().y());
            table->setContentOffset(Point(0, y));
            QSet<TableViewCell *> shown;
            for (TableViewCell *c : table->visibleCells()) {
                shown.insert(c);
                const Rect row = table->rectForRowAtIndexPath(table->indexPathForCell(c));
                ASSERT_EQ(c->frame(), row) << "at " << y;
                ASSERT_FALSE(c->isHidden()) << "at " << y;
                ASSERT_EQ(c->geometry().top(), int(std::lround(row.top() - y))) << "at " << y;
                ASSERT_EQ(c->textLabel()->text(), rows.sections[0][table->indexPathForCell(c).row]);
            }
            // A cell that just left may stay shown for the next step to take, but only outside
            // the table's bounds.
            for (View *v : table->subviews()) {
                if (auto *c = qobject_cast<TableViewCell *>(v); c && !shown.contains(c)) {
                    ASSERT_TRUE(c->isHidden() || !c->geometry().intersects(table->rect()))
                        << "a waiting cell shows at " << y;
                }
            }
        }
        // By the event loop's next turn every waiting cell is hidden.
        QCoreApplication::processEvents();
        const QList<TableViewCell *> visible = table->visibleCells();
        for (View *v : table->subviews()) {
            if (auto *c = qobject_cast<TableViewCell *>(v); c && !visible.contains(c)) {
                ASSERT_TRUE(c->isHidden()) << "a waiting cell still shows at " << y;
                ASSERT_FALSE(c->QWidget::isVisible());
            }
        }
    }
    EXPECT_LE(table->liveCellCount(), int(table->visibleCells().size()) + 3);
}

// While a finger drags the list, the loop turns between moves: cells that leave wait out of
// sight for the rows coming in, and are hidden once the content comes to rest.
TEST_F(Tables, CellsADragTakesOutWaitOutOfSightUntilTheContentRests)
{
    rows.sections = {Rows::numbered("r", 200)};
    show();
    const Point start = test::screenPoint(table, Point(100, 560));
    test::press(start);
    int waitingShown = 0;
    for (int i = 1; i <= 16; ++i) {
        test::moveTo(start - Point(0, 30 * i));
        test::advance(0.016);
        const QList<TableViewCell *> visible = table->visibleCells();
        for (View *v : table->subviews()) {
            if (auto *c = qobject_cast<TableViewCell *>(v);
                c && !visible.contains(c) && !c->isHidden()) {
                ++waitingShown;
                ASSERT_FALSE(c->geometry().intersects(table->rect())) << "step " << i;
            }
        }
    }
    ASSERT_TRUE(table->isDragging());
    EXPECT_GT(table->contentOffset().y(), 300);
    EXPECT_GT(waitingShown, 0);
    EXPECT_LE(rows.made, int(table->visibleCells().size()) + 2);
    test::release(start - Point(0, 30 * 16));
    for (int i = 0; i < 200 && table->isDecelerating(); ++i)
        test::advance(0.05);
    ASSERT_FALSE(table->isDragging() || table->isDecelerating());
    const QList<TableViewCell *> visible = table->visibleCells();
    for (View *v : table->subviews())
        if (auto *c = qobject_cast<TableViewCell *>(v); c && !visible.contains(c))
            EXPECT_TRUE(c->isHidden() && !c->QWidget::isVisible());
}

TEST_F(Tables, HeightsFixedPerRowAndMeasuredFromSizingCells)
{
    rows.sections = {{"a", "tall", "b"}};
    rows.heights["tall"] = 120;
    table->setRowHeight(60);
    show();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), Rect(0, 60, 375, 120));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).top(), 180);

    // Automatic heights ask each cell; a subtitle cell with a long text grows.
    struct Tall : TableViewCell {
        Tall() : TableViewCell(Style::Subtitle, "tall") { }
        Size sizeThatFits(const Size &s) const override
        {
            return Size(s.width(), 20 + textLabel()->text().size() * 10);
        }
    };
    table->registerCell("tall", [] { return new Tall; });
    EXPECT_EQ(table->heightForCellWithIdentifier(
                  "tall", [](TableViewCell *c) { c->textLabel()->setText("12345"); }),
        70);
    rows.heights.clear();
    table->setRowHeight(kAutomaticDimension);
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 44);  // Value1 cells: standard
}

TEST_F(Tables, InsertDeleteAndMoveKeepCellsAndSelectionInStep)
{
    rows.sections = {{"a", "b", "c"}, {"d"}};
    show();
    table->selectRowAtIndexPath({0, 2}, false, TableView::ScrollPosition::None);
    TableViewCell *cellC = table->cellForRowAtIndexPath({0, 2});

    rows.sections[0] = {"n", "a", "c"};  // "b" deleted, "n" inserted at the top
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({{0, 1}});
    table->insertRowsAtIndexPaths({{0, 0}});
    EXPECT_TRUE(table->endUpdates());
    EXPECT_EQ(visibleTexts(), QStringList({"n", "a", "c", "d"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), cellC);  // same cell, same row
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(cellC->frame().top(), 88);

    rows.sections = {{"d"}, {"n", "a", "c"}};
    table->moveSection(1, 0);
    EXPECT_TRUE(table->lastUpdateWasConsistent());
    EXPECT_EQ(visibleTexts(), QStringList({"d", "n", "a", "c"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 2}));

    rows.sections[1] = {"a", "n", "c"};
    table->moveRowAtIndexPath({1, 0}, {1, 1});
    EXPECT_EQ(visibleTexts(), QStringList({"d", "a", "n", "c"}));

    rows.sections.insert(1, {"s"});
    table->insertSections({1}, TableView::RowAnimation::Fade);
    test::finishAnimations();
    EXPECT_EQ(visibleTexts(), QStringList({"d", "s", "a", "n", "c"}));
    rows.sections.removeAt(0);
    table->deleteSections({0});
    EXPECT_EQ(visibleTexts(), QStringList({"s", "a", "n", "c"}));
}

TEST_F(Tables, UpdatesThatDisagreeWithTheDataSourceReloadInstead)
{
    rows.sections = {{"a", "b"}};
    show();
    struct Case {
        const char *name;
        QList<QStringList> data;
        std::function<void(TableView *)> update;
    };
    const Case cases[] = {
        {"insert without new data", {{"a", "b"}},
            [](TableView *t) {
                t->insertRowsAtIndexPaths({{0, 2}});
            }},
        {"delete past the end", {{"a"}},
            [](TableView *t) {
                t->deleteRowsAtIndexPaths({{0, 5}});
            }},
        {"section count off", {{"a", "b"}, {"c"}, {"d"}},
            [](TableView *t) { t->insertSections({1}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rows.sections = c.data;
        c.update(table);
        EXPECT_FALSE(table->lastUpdateWasConsistent());
        QStringList all;
        for (const QStringList &s : c.data)
            all += s;
        EXPECT_EQ(visibleTexts(), all);
    }
}

TEST_F(Tables, TapsSelectThroughTheDelegateAndDeselectTheOthers)
{
    rows.sections = {{"a", "locked", "c"}};
    show();
    ASSERT_TRUE(test::tap(table->cellForRowAtIndexPath({0, 0})));
    EXPECT_EQ(rows.log, QStringList({"select a"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isSelected());
    ASSERT_TRUE(test::tap(table->cellForRowAtIndexPath({0, 1})));  // refused
    ASSERT_TRUE(test::tap(table->cellForRowAtIndexPath({0, 2})));
    EXPECT_EQ(rows.log, QStringList({"select a", "deselect a", "select c"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), QList<IndexPath>({{0, 2}}));
    table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    // A drag scrolls and selects nothing.
    rows.sections = {Rows::numbered("r", 50)};
    table->reloadData();
    rows.log.clear();
    ASSERT_TRUE(test::drag(table, Point(100, 400), Point(100, 200), 8, 0.2));
    test::finishAnimations();
    EXPECT_TRUE(rows.log.isEmpty());
    EXPECT_GT(table->contentOffset().y(), 150);
}

// An answer that reloads the list while a finger is down on a row does not lose the tap: the
// lift selects the row there; a row the reload took away selects nothing.
TEST_F(Tables, ATapSpanningAReloadStillSelectsItsRow)
{
    rows.sections = {{"a", "b", "c"}};
    show();
    const Point onB = test::screenPoint(table->cellForRowAtIndexPath({0, 1}));
    test::press(onB);
    table->reloadData();
    test::release(onB);
    EXPECT_EQ(rows.log, QStringList({"select b"}));

    rows.log.clear();
    const Point onC = test::screenPoint(table->cellForRowAtIndexPath({0, 2}));
    test::press(onC);
    rows.sections = {{"a"}};
    table->reloadData();
    test::release(onC);
    EXPECT_TRUE(rows.log.isEmpty()) << qPrintable(rows.log.join(", "));
}

// The test driver touches the view a test found where it is then: an answer waiting in the
// event loop (here a reload into other rows) comes in only after the finger lifts, as nothing
// comes between a person's aim and their touch.
TEST_F(Tables, ATapTouchesTheRowFoundBeforeWhatIsWaitingComesIn)
{
    rows.sections = {{"a", "b", "c"}};
    show();
    Label *b = table->cellForRowAtIndexPath({0, 1})->textLabel();
    QTimer::singleShot(0, table, [this] {
        rows.sections = {{"x", "y", "z"}};
        table->reloadData();
    });
    ASSERT_TRUE(test::tap(b));
    EXPECT_EQ(rows.log, QStringList({"select b"}));
    EXPECT_EQ(visibleTexts(), QStringList({"x", "y", "z"}));
}

// A view found under a cover (a list's loading overlay) is aimed at again once the loop has
// run. When the answer that lifted the cover also reloaded the list, the found label's cell
// now shows another row: the tap touches nothing, and the row found again is the one touched.
TEST_F(Tables, ATapUnderALiftingCoverNeverTouchesTheRowTheFoundCellWentTo)
{
    rows.sections = {{"a", "b", "c"}};
    show();
    Label *b = table->cellForRowAtIndexPath({0, 1})->textLabel();
    auto *cover = new View(Rect(0, 0, 375, 667), &window);
    QTimer::singleShot(0, table, [this, cover] {
        delete cover;
        rows.sections = {{"x", "y", "z"}};
        table->reloadData();
    });
    EXPECT_FALSE(test::tap(b));
    EXPECT_TRUE(rows.log.isEmpty()) << rows.log.join(", ").toStdString();
    ASSERT_TRUE(test::tap(test::findByText("y")));
    EXPECT_EQ(rows.log, QStringList({"select y"}));
}

TEST_F(Tables, SwipeOpensDeleteButtonsOneRowAtATime)
{
    rows.sections = {{"a", "b", "c"}};
    show();
    TableViewCell *a = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(test::drag(a, Point(300, 22), Point(150, 22), 8, 0.3));
    test::finishAnimations();
    ASSERT_TRUE(a->isSwipeOpen());
    EXPECT_EQ(table->openSwipeCell(), a);
    ASSERT_EQ(a->shownSwipeButtons().size(), 1);
    EXPECT_EQ(a->shownSwipeButtons().first()->title(), "删除");

    // Opening another row closes the first.
    TableViewCell *b = table->cellForRowAtIndexPath({0, 1});
    b->openSwipe(false);
    test::finishAnimations();
    EXPECT_FALSE(a->isSwipeOpen());
    EXPECT_EQ(table->openSwipeCell(), b);
    // A tap elsewhere only closes it.
    ASSERT_TRUE(test::tap(table->cellForRowAtIndexPath({0, 2}), Point(20, 20)));
    test::finishAnimations();
    EXPECT_FALSE(b->isSwipeOpen());
    EXPECT_TRUE(rows.log.isEmpty());

    b->openSwipe(false);
    test::finishAnimations();
    ASSERT_TRUE(test::tap(b->shownSwipeButtons().first()));
    EXPECT_EQ(rows.log, QStringList({"commit b"}));
    EXPECT_EQ(visibleTexts(), QStringList({"a", "c"}));

    // Rows that cannot be edited have nothing to swipe to.
    rows.editable = false;
    TableViewCell *c = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(test::drag(c, Point(300, 22), Point(150, 22), 8, 0.3));
    test::finishAnimations();
    EXPECT_FALSE(c->isSwipeOpen());
}

TEST_F(Tables, CellsOwnSwipeButtonsAndDelegateActionsReachTheirHandlers)
{
    rows.sections = {{"a", "b"}};
    struct Actions : Rows {
        QList<TableViewRowAction> editActionsForRowAtIndexPath(
            TableView *, const IndexPath &ip) override
        {
            if (ip.row != 1)
                return {};
            TableViewRowAction edit;
            edit.style = TableViewRowAction::Style::Normal;
            edit.title = "编辑";
            edit.handler = [this](const IndexPath &at) { log << QString("edit %1").arg(at.row); };
            return {edit};
        }
        void didTriggerSwipeButton(TableView *, TableViewCell *, int index) override
        {
            log << QString("own %1").arg(index);
        }
    } actions;
    actions.sections = rows.sections;
    table->setDataSource(&actions);
    table->setDelegate(&actions);
    table->layoutIfNeeded();

    TableViewCell *b = table->cellForRowAtIndexPath({0, 1});
    b->openSwipe(false);
    ASSERT_EQ(b->shownSwipeButtons().size(), 1);
    EXPECT_EQ(b->shownSwipeButtons().first()->title(), "编辑");
    ASSERT_TRUE(test::tap(b->shownSwipeButtons().first()));
    EXPECT_EQ(actions.log, QStringList({"edit 1"}));

    TableViewCell *a = table->cellForRowAtIndexPath({0, 0});
    auto *one = new Button();
    one->setTitle("置顶");
    one->setFrame(Rect(0, 0, 80, 44));
    auto *two = new Button();
    two->setTitle("删除");
    two->setFrame(Rect(0, 0, 70, 44));
    a->setRightSwipeButtons({one, two});
    a->openSwipe(false);
    test::finishAnimations();
    EXPECT_EQ(a->swipeOffset(), 150);
    // The first button lies outermost.
    EXPECT_GT(test::screenPoint(one).x(), test::screenPoint(two).x());
    ASSERT_TRUE(test::tap(two));
    EXPECT_EQ(actions.log.last(), "own 1");
}

TEST_F(Tables, SectionIndexJumpsToTheNamedSection)
{
    for (int s = 0; s < 10; ++s)
        rows.sections << Rows::numbered(QString(QChar('A' + s)), 8);
    rows.headers = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    rows.index = rows.headers;
    show();
    ASSERT_TRUE(table->sectionIndexView());
    EXPECT_FALSE(table->sectionIndexView()->isHidden());
    table->jumpToSectionIndex(3);
    EXPECT_EQ(table->contentOffset().y(), table->rectForSection(3).top());
    // The header of the section at the top is pinned there.
    EXPECT_EQ(table->headerViewForSection(3)->frame().top(), table->contentOffset().y());
    // A tap on the index's last entry goes to the last section that still fits.
    View *index = table->sectionIndexView();
    ASSERT_TRUE(test::tap(index, Point(7, index->height() / 2 + 4 * 16 + 8)));
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
}

TEST_F(Tables, SectionIndexDrawsAPictureTitleAsThatPicture)
{
    rows.sections = {Rows::numbered(QStringLiteral("A"), 3)};
    QTemporaryDir pictures;
    QImage dot(12, 12, QImage::Format_ARGB32);
    dot.fill(Qt::darkGray);
    ASSERT_TRUE(dot.save(pictures.filePath(QStringLiteral("index_dot.png"))));
    const QStringList searched = Image::searchPaths();
    Image::setSearchPaths({pictures.path()});
    // Opaque pixels in the first entry's row of the index, as drawn.
    const auto firstRowInk = [this](const QStringList &titles) {
        rows.index = titles;
        show();
        table->reloadData();
        table->layoutIfNeeded();
        View *index = table->sectionIndexView();
        const QImage pixels = test::grab(index).pixels();
        const double scale = pixels.width() / index->width();
        const int top = int((index->height() / 2 - titles.size() * 8) * scale);
        int ink = 0;
        for (int y = top; y < top + int(16 * scale); ++y) {
            for (int x = 0; x < pixels.width(); ++x)
                ink += qAlpha(pixels.pixel(x, y)) > 0 ? 1 : 0;
        }
        return ink;
    };
    EXPECT_GT(firstRowInk({QStringLiteral("index_dot.png"), QStringLiteral("A")}), 0);
    // A picture title is never written out: a missing picture leaves its row empty.
    EXPECT_EQ(firstRowInk({QStringLiteral("no_such_picture.png"), QStringLiteral("A")}), 0);
    EXPECT_GT(firstRowInk({QStringLiteral("B"), QStringLiteral("A")}), 0);
    Image::setSearchPaths(searched);
}

TEST_F(Tables, TableHeaderFooterAndBackgroundViewsTakeTheirPlaces)
{
    rows.sections = {{"a"}};
    auto *header = new Label(Rect(0, 0, 375, 100));
    header->setText("头部");
    table->setTableHeaderView(header);
    table->setTableFooterView(new View(Rect(0, 0, 375, 30)));
    show();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).top(), 100);
    EXPECT_EQ(table->tableFooterView()->frame().top(), 144);
    EXPECT_EQ(table->contentSize().height(), 174);

    auto *empty = new Label();
    empty->setText("暂无数据");
    table->setBackgroundView(empty);
    rows.sections = {{}};
    table->reloadData();
    EXPECT_EQ(empty->frame(), table->bounds());
    EXPECT_TRUE(table->visibleCells().isEmpty());
    EXPECT_EQ(test::findByText("暂无数据", table), empty);

    // Grouped: a gap above the first section.
    auto *grouped = new TableView(Rect(0, 0, 375, 400), TableView::Style::Grouped, &window);
    rows.sections = {{"a", "b"}};
    grouped->setDataSource(&rows);
    grouped->layoutIfNeeded();
    EXPECT_EQ(grouped->rectForRowAtIndexPath({0, 0}).top(), 18);
    EXPECT_EQ(grouped->rectForRowAtIndexPath({0, 1}).top(), 62);
}

TEST_F(Tables, BackgroundViewsAreReplacedBelowTheContentAndKeptWhenSetAgain)
{
    struct Slot {
        const char *name;
        View *owner;
        std::function<void(View *)> set;
        std::function<View *()> get;
        int index;  // where the view goes among the owner's subviews
    };
    auto *cell = new TableViewCell(TableViewCell::Style::Default, "c");
    auto *item = new CollectionViewCell();
    auto *grid = new CollectionView(Rect(0, 0, 375, 300), CollectionViewFlowLayout(), &window);
    std::unique_ptr<TableViewCell> cellOwner(cell);
    std::unique_ptr<CollectionViewCell> itemOwner(item);
    cell->setBackgroundView(new View());
    item->setBackgroundView(new View());
    const QList<Slot> kept{
        {"table", table, [this](View *v) { table->setBackgroundView(v); },
            [this] { return table->backgroundView(); }, 0},
        {"grid", grid, [grid](View *v) { grid->setBackgroundView(v); },
            [grid] { return grid->backgroundView(); }, 0},
        {"cell selected", cell, [cell](View *v) { cell->setSelectedBackgroundView(v); },
            [cell] { return cell->selectedBackgroundView(); }, 1},
        {"item selected", item, [item](View *v) { item->setSelectedBackgroundView(v); },
            [item] { return item->selectedBackgroundView(); }, 1},
    };
    for (const Slot &slot : kept) {
        SCOPED_TRACE(slot.name);
        QPointer<View> first = new View();
        slot.set(first);
        slot.set(first);  // setting the same view again must not delete it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(first);
        EXPECT_EQ(slot.get(), first.data());
        QPointer<View> second = new View();
        slot.set(second);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(first);
        EXPECT_EQ(slot.get(), second.data());
        EXPECT_EQ(slot.owner->subviews().indexOf(second.data()), slot.index);
    }
}

TEST_F(Tables, SeparatorsOfRowsOnHalfPointsAreDrawn)
{
    // Rows of 44.5 points: every other row starts on a half point, and its widget rounds to a
    // point shorter (or longer) than the row. Each separator is a device pixel at its bottom.
    rows.sections = {Rows::numbered("r", 8)};
    for (const QString &name : rows.sections[0])
        rows.heights[name] = 44.5;
    table->setSeparatorColor(Color::black());
    table->setSeparatorInset(EdgeInsets());
    show();
    const QImage px = table->snapshot(2).pixels();
    const QList<TableViewCell *> cells = table->visibleCells();
    ASSERT_GE(cells.size(), 8);
    for (TableViewCell *cell : cells) {
        SCOPED_TRACE(cell->textLabel()->text().toStdString());
        const int bottom = cell->mapTo(table, QPoint(0, cell->QWidget::height())).y();
        EXPECT_EQ(px.pixelColor(200, 2 * bottom - 1), QColor(Qt::black)) << "the separator";
        EXPECT_NE(px.pixelColor(200, 2 * bottom - 3), QColor(Qt::black)) << "one device pixel";
    }
}
