// The cell-mode table kit: section and row operations against a spying controller (order, back
// links, which table changes with which animation), cell binding and release, the section
// index with an offset, the bottom event, taps, and a screenshot.
#include "contacts/BaseCellMode.h"
#include "contacts/BaseModeCell.h"
#include "contacts/CustomTableViewController.h"
#include "contacts/SectionMode.h"

#include "support/TestSupport.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>
#include <map>

namespace {

class NamedCell;

// A row that carries nothing but a name, which the cell shows and order() reads back.
// createModeCell is defined further down, where NamedCell is a complete type.
class NamedRow : public BaseCellMode {
public:
    explicit NamedRow(const QString &name) : name(name) { }
    // createModeCell passes the same identifier to the cell, so the row and the cells made for it
    // stay matched when the table looks for one to reuse.
    QString getCellIdentifier() const override { return QStringLiteral("NamedRow"); }
    // The six rows shown at the start take 240 of the table's 300 points, so the content begins
    // short; the bottom test depends on that.
    double getCellHeight() const override { return 40; }
    BaseModeCell *createModeCell() override;
    QString name;
};

class NamedCell : public BaseModeCell {
public:
    using BaseModeCell::BaseModeCell;
    void setMyCellMode(const BaseCellModePtr &mode) override
    {
        // The base call comes first because it sets the link that cellMode() reads on the next
        // line; in the other order the text would be that of the previous row.
        BaseModeCell::setMyCellMode(mode);
        // Casting a null row gives null, so unbinding the cell also clears its text.
        auto row = std::dynamic_pointer_cast<NamedRow>(cellMode());
        textLabel()->setText(row ? row->name : QString());
    }
};

BaseModeCell *NamedRow::createModeCell()
{
    return new NamedCell(ui::TableViewCell::Style::Default, getCellIdentifier());
}

// The kit is expected to use fade and none. Another animation is written as "other", so it fails
// the comparison with the expected text.
QString animationName(ui::TableView::RowAnimation a)
{
    switch (a) {
    case ui::TableView::RowAnimation::Fade:
        return QStringLiteral("fade");
    case ui::TableView::RowAnimation::None:
        return QStringLiteral("none");
    default:
        return QStringLiteral("other");
    }
}

// Records every table change the kit asks for, then lets it through to the real table.
class SpyTableController : public CustomTableViewController {
public:
    using CustomTableViewController::CustomTableViewController;
    // The changes as text in the order they were asked for, such as "insertSections 1,2 none". The
    // overrides below add the entry before the base call.
    QStringList changes;

protected:
    void tableReloadData() override
    {
        changes << QStringLiteral("reload");
        CustomTableViewController::tableReloadData();
    }
    void tableInsertSections(const QList<int> &s, ui::TableView::RowAnimation a) override
    {
        changes << QStringLiteral("insertSections ") + numbers(s) + ' ' + animationName(a);
        CustomTableViewController::tableInsertSections(s, a);
    }
    void tableDeleteSections(const QList<int> &s, ui::TableView::RowAnimation a) override
    {
        changes << QStringLiteral("deleteSections ") + numbers(s) + ' ' + animationName(a);
        CustomTableViewController::tableDeleteSections(s, a);
    }
    void tableReloadSections(const QList<int> &s, ui::TableView::RowAnimation a) override
    {
        changes << QStringLiteral("reloadSections ") + numbers(s) + ' ' + animationName(a);
        CustomTableViewController::tableReloadSections(s, a);
    }
    void tableInsertRows(const QList<ui::IndexPath> &r, ui::TableView::RowAnimation a) override
    {
        changes << QStringLiteral("insertRows ") + paths(r) + ' ' + animationName(a);
        CustomTableViewController::tableInsertRows(r, a);
    }
    void tableDeleteRows(const QList<ui::IndexPath> &r, ui::TableView::RowAnimation a) override
    {
        changes << QStringLiteral("deleteRows ") + paths(r) + ' ' + animationName(a);
        CustomTableViewController::tableDeleteRows(r, a);
    }

private:
    // Keeps the order of the list it is given, so the expected texts check the order of the
    // indexes as well.
    static QString numbers(const QList<int> &list)
    {
        QStringList out;
        for (int n : list)
            out << QString::number(n);
        return out.join(',');
    }
    // Writes section:row pairs: rows 2 and 3 of the first section become "0:2,0:3".
    static QString paths(const QList<ui::IndexPath> &list)
    {
        QStringList out;
        for (const ui::IndexPath &ip : list)
            out << QStringLiteral("%1:%2").arg(ip.section).arg(ip.row);
        return out.join(',');
    }
};

// The flag decides what both responds methods answer, but the events are recorded whatever it
// says. A call made although the answer was false is therefore noticed.
class Recorder : public QObject, public CustomTableViewControllerDelegate {
public:
    explicit Recorder(bool implements) : implements(implements) { }
    void userHitCellMode(const BaseCellModePtr &mode) override { hits << mode; }
    void userScrollBottom() override { ++bottoms; }
    bool respondsToUserHitCellMode() const override { return implements; }
    bool respondsToUserScrollBottom() const override { return implements; }
    bool implements;
    QList<BaseCellModePtr> hits;
    int bottoms = 0;
};

// Builds a window, a host controller and a spying table with three known sections, and checks the
// controller's list against the real table. The members are public because the case lambdas reach
// them through a reference to the fixture, and one test calls SetUp and TearDown itself for each
// case.
class CellModeTableTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ui::Screen::setSize(ui::Size(375, 667));
        window = std::make_unique<ui::Window>();
        host = new ui::ViewController;
        host->installAsRootOf(window.get());
        window->makeKeyAndVisible();
        // The table is made with host as its owner and is not deleted separately; after TearDown
        // the pointer is stale until the next SetUp.
        table = new SpyTableController(ui::Rect(0, 0, 375, 300), host);
        host->view()->addSubview(table->view());
        // Builds new sections on each run, so links left by an earlier case cannot leak into the
        // next. The names are stored by address because a section does not carry its own.
        for (const char *name : {"A", "B", "C", "D", "N1", "N2"}) {
            sections[name] = std::make_shared<SectionMode>();
            names[sections[name].get()] = QString::fromLatin1(name);
        }
        for (const char *name : {"a1", "a2", "b1", "b2", "b3", "c1", "d1", "x", "y"})
            rows[name] = std::make_shared<NamedRow>(QString::fromLatin1(name));
        sections["A"]->setRows({rows["a1"], rows["a2"]});
        sections["B"]->setRows({rows["b1"], rows["b2"], rows["b3"]});
        sections["C"]->setRows({rows["c1"]});
        sections["D"]->setRows({rows["d1"]});
        // D, which has a row, and N1 and N2, which have none, stay outside the table, so the cases
        // have sections to add and one that is not shown.
        table->setSections({sections["A"], sections["B"], sections["C"]});
        ui::test::layoutAll();
        // Drops the entries made while setting up, so a case sees its own changes alone.
        table->changes.clear();
    }
    void TearDown() override
    {
        // Takes the host off the window before deleting it, so the window does not go on naming a
        // deleted controller.
        window->setRootViewController(nullptr);
        delete host;
        window.reset();
        ui::test::advance(0);
    }

    // "A:a1,a2|B:..." from the controller's list.
    QString order() const
    {
        // The cast needs rows that are NamedRow, and at() throws for a section not made in SetUp,
        // so this suits only the fixture's own sections and rows.
        QStringList out;
        for (const SectionModePtr &s : table->sectionArray()) {
            QStringList rowNames;
            for (const BaseCellModePtr &r : s->getRows())
                rowNames << static_cast<NamedRow *>(r.get())->name;
            out << names.at(s.get()) + ':' + rowNames.join(',');
        }
        return out.join('|');
    }
    // Every listed section names the controller and every row its section; the real table
    // agrees with the list after the changes.
    void expectLinksAndTable() const
    {
        ui::TableView *view = table->tableView();
        // Fatal, because the loop below asks the table for each index of the list.
        ASSERT_EQ(view->numberOfSections(), int(table->sectionArray().size()));
        EXPECT_TRUE(view->lastUpdateWasConsistent());
        for (int i = 0; i < int(table->sectionArray().size()); ++i) {
            const SectionModePtr &s = table->sectionArray().at(i);
            EXPECT_EQ(s->customTableViewController(), table);
            EXPECT_EQ(view->numberOfRowsInSection(i), s->getRowsCount());
            for (const BaseCellModePtr &r : s->getRows())
                EXPECT_EQ(r->sectionMode(), s);
        }
    }

    std::unique_ptr<ui::Window> window;
    ui::ViewController *host = nullptr;
    SpyTableController *table = nullptr;
    std::map<QString, SectionModePtr> sections;
    // Raw pointers serve as keys here; the sections map keeps the objects alive.
    std::map<const SectionMode *, QString> names;
    std::map<QString, BaseCellModePtr> rows;
};

TEST_F(CellModeTableTest, OperationsChangeOnlyTheirSectionsOrRows)
{
    using Fixture = CellModeTableTest;
    struct Case {
        const char *name;
        std::function<void(Fixture &)> run;
        QString order;
        QStringList changes;
        // Sections and rows that must have lost their link.
        QStringList unlinkedSections;
        QStringList unlinkedRows;
    };
    // The order after SetUp, used by the cases that leave the list alone or add a section at its
    // end.
    const QString base = QStringLiteral("A:a1,a2|B:b1,b2,b3|C:c1");
    // The last argument of the insert calls chooses the side of the anchor: 1 is before it, 2
    // after it. B has index 1, so two sections put before it land at 1 and 2. Adding and removing
    // fade, while inserting at an anchor and setting a section's rows use no animation. An anchor
    // that is not found changes nothing and leaves the new items unlinked.
    const QList<Case> cases = {
        {"set replaces and reloads",
            [](Fixture &f) {
                // B is missing from the new list and so loses its link, while C and A keep theirs
                // under new indexes.
                f.table->setSections({f.sections["C"], f.sections["A"]});
            },
            "C:c1|A:a1,a2", {"reload"}, {"B"}, {}},
        {"set empty", [](Fixture &f) { f.table->setSections({}); }, "", {"reload"}, {"A", "B", "C"},
            {}},
        {"add a section without rows",
            [](Fixture &f) {
                f.sections["N1"]->setHeaderHeight(15);
                f.table->addSections({f.sections["N1"]});
            },
            base + "|N1:", {"insertSections 3 fade"}, {}, {}},
        {"insert before the anchor",
            [](Fixture &f) {
                f.table->insertSections({f.sections["N1"], f.sections["N2"]}, f.sections["B"], 1);
            },
            "A:a1,a2|N1:|N2:|B:b1,b2,b3|C:c1", {"insertSections 1,2 none"}, {}, {}},
        {"insert after the last",
            [](Fixture &f) { f.table->insertSections({f.sections["N1"]}, f.sections["C"], 2); },
            base + "|N1:", {"insertSections 3 none"}, {}, {}},
        {"insert at an absent anchor",
            [](Fixture &f) { f.table->insertSections({f.sections["N1"]}, f.sections["D"], 1); },
            base, {}, {"N1"}, {}},
        {"remove with a section not in the list",
            [](Fixture &f) {
                // D is not in the list and is passed over; B is still removed, under the index 1
                // it had before the change.
                f.table->removeSections({f.sections["B"], f.sections["D"]});
            },
            "A:a1,a2|C:c1", {"deleteSections 1 fade"}, {"B"}, {}},
        {"set rows reloads the section alone",
            [](Fixture &f) {
                // The three old rows must let go of their section, or they would still name B
                // after leaving it.
                f.sections["B"]->setRows({f.rows["x"], f.rows["y"]});
            },
            "A:a1,a2|B:x,y|C:c1", {"reloadSections 1 none"}, {}, {"b1", "b2", "b3"}},
        {"add rows",
            [](Fixture &f) {
                // A already has two rows, so the new ones get the indexes 2 and 3.
                f.sections["A"]->addRows({f.rows["x"], f.rows["y"]});
            },
            "A:a1,a2,x,y|B:b1,b2,b3|C:c1", {"insertRows 0:2,0:3 fade"}, {}, {}},
        {"insert rows before the first",
            [](Fixture &f) {
                f.sections["B"]->insertRows({f.rows["x"], f.rows["y"]}, f.rows["b1"], 1);
            },
            "A:a1,a2|B:x,y,b1,b2,b3|C:c1", {"insertRows 1:0,1:1 none"}, {}, {}},
        {"insert rows after the last",
            [](Fixture &f) { f.sections["B"]->insertRows({f.rows["x"]}, f.rows["b3"], 2); },
            "A:a1,a2|B:b1,b2,b3,x|C:c1", {"insertRows 1:3 none"}, {}, {}},
        {"insert rows at another section's row",
            [](Fixture &f) { f.sections["B"]->insertRows({f.rows["x"]}, f.rows["a1"], 2); }, base,
            {}, {}, {"x"}},
        {"remove rows mixed with another section's",
            [](Fixture &f) {
                // a1 belongs to A and is left where it is. The others are reported by their
                // positions before the removal, 0 and 2; counted after b1 had gone, b3 would be 1.
                f.sections["B"]->removeRows({f.rows["b1"], f.rows["a1"], f.rows["b3"]});
            },
            "A:a1,a2|B:b2|C:c1", {"deleteRows 1:0,1:2 fade"}, {}, {"b1", "b3"}},
        {"rows of a section not shown",
            [](Fixture &f) {
                // D has no controller, so its rows change without a call to the table. Its list
                // goes from d1 to d1,x, then y,d1,x, then y,x, and ends as x,y.
                f.sections["D"]->addRows({f.rows["x"]});
                f.sections["D"]->insertRows({f.rows["y"]}, f.rows["d1"], 1);
                f.sections["D"]->removeRows({f.rows["d1"]});
                f.sections["D"]->setRows({f.rows["x"], f.rows["y"]});
                EXPECT_EQ(
                    f.sections["D"]->getRows(), QList<BaseCellModePtr>({f.rows["x"], f.rows["y"]}));
            },
            base, {}, {}, {"d1"}},
        {"a removed section keeps its rows and tells no table",
            [](Fixture &f) {
                // Removal clears B's link to the controller but not its rows, so the next two
                // calls still change B and tell no table.
                f.table->removeSections({f.sections["B"]});
                f.sections["B"]->addRows({f.rows["x"]});
                f.sections["B"]->removeRows({f.rows["b1"]});
            },
            "A:a1,a2|C:c1", {"deleteSections 1 fade"}, {"B"}, {"b1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so the round starts by clearing that away. Each case
        // then begins from the same three sections, and gtest's own TearDown clears the last.
        TearDown();
        SetUp();
        c.run(*this);
        // The deleted and inserted cells have to settle before the table is compared with the
        // list.
        ui::test::finishAnimations();
        ui::test::layoutAll();
        EXPECT_EQ(order(), c.order);
        EXPECT_EQ(table->changes, c.changes);
        expectLinksAndTable();
        for (const QString &s : c.unlinkedSections)
            EXPECT_EQ(sections[s]->customTableViewController(), nullptr) << s.toStdString();
        for (const QString &r : c.unlinkedRows)
            EXPECT_EQ(rows[r]->sectionMode(), nullptr) << r.toStdString();
        // The section that is not shown changed its own rows all the same.
        EXPECT_EQ(rows["x"]->sectionMode() == sections["D"],
            QByteArray(c.name) == "rows of a section not shown");
    }
}

TEST_F(CellModeTableTest, BindingKeepsOneTwoWayLinkAndNoDanglingOne)
{
    // The table bound every shown row to the cell that shows it.
    ui::TableViewCell *shown = table->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rows["a1"]->modeCell(), shown);
    // The cast holds because the rows make their own cells through createModeCell, which returns a
    // BaseModeCell.
    EXPECT_EQ(static_cast<BaseModeCell *>(shown)->cellMode(), rows["a1"]);
    EXPECT_EQ(shown->textLabel()->text(), "a1");

    NamedCell cell;
    cell.setMyCellMode(rows["x"]);
    // Binding the same row again must keep the link. Clearing the old row after setting the new
    // one would wipe it here, as both are the same object.
    cell.setMyCellMode(rows["x"]);
    EXPECT_EQ(rows["x"]->modeCell(), &cell);
    // Moving the cell to y must also clear the back link of x, which would otherwise go on naming
    // a cell that shows another row.
    cell.setMyCellMode(rows["y"]);
    EXPECT_EQ(rows["x"]->modeCell(), nullptr);
    EXPECT_EQ(rows["y"]->modeCell(), &cell);
    EXPECT_EQ(cell.cellMode(), rows["y"]);

    // A row taken out of its shown section and dropped by the screen dies though its old cell
    // may still name it.
    std::weak_ptr<BaseCellMode> gone = rows["a1"];
    // The section gives up its reference here and the map gives up the test's on the next line. If
    // the weak pointer then expires, neither the controller nor a cell owns the row.
    sections["A"]->removeRows({rows["a1"]});
    rows.erase("a1");
    ui::test::finishAnimations();
    ui::test::layoutAll();
    EXPECT_TRUE(gone.expired());
    // Binding null undoes the link from both ends.
    cell.setMyCellMode(nullptr);
    EXPECT_EQ(rows["y"]->modeCell(), nullptr);
    EXPECT_EQ(cell.cellMode(), nullptr);
}

TEST_F(CellModeTableTest, IndexTitleWithOffsetFindsClampedSection)
{
    QList<SectionModePtr> five;
    for (int i = 0; i < 5; ++i)
        five << std::make_shared<SectionMode>();
    table->setSections(five);
    table->setSectionTitles({"A", "B", "C", "D", "E"});
    ui::TableView *view = table->tableView();
    EXPECT_EQ(table->sectionIndexTitlesForTableView(view), QStringList({"A", "B", "C", "D", "E"}));
    // The section is the title's index plus the offset, held within 0 to 4. With offset 2, index 1
    // gives 3 and index 3 gives 5, cut to 4. With offset -3, index 0 gives -3, raised to 0, and
    // index 4 gives 1.
    const struct {
        int offset;
        QList<int> sections;
    } cases[] = {
        {2, {2, 3, 4, 4, 4}},
        {0, {0, 1, 2, 3, 4}},
        {-3, {0, 0, 0, 0, 1}},
    };
    for (const auto &c : cases) {
        table->setOffset(c.offset);
        QList<int> found;
        for (int i = 0; i < 5; ++i)
            found << table->sectionForSectionIndexTitle(view, table->sectionTitles().at(i), i);
        EXPECT_EQ(found, c.sections) << "offset " << c.offset;
    }
}

TEST_F(CellModeTableTest, BottomEventOnlyWhenDecelerationEndsAtTheBottom)
{
    Recorder recorder(true);
    table->setDelegate(&recorder);
    ui::TableView *view = table->tableView();

    // Short content: at the bottom wherever it rests.
    table->scrollViewDidEndDecelerating(view);
    EXPECT_EQ(recorder.bottoms, 1);

    QList<BaseCellModePtr> many;
    for (int i = 0; i < 30; ++i)
        many << std::make_shared<NamedRow>(QString::number(i));
    // With 36 rows of 40 points the rows alone are 1440 high, so the content no longer fits and a
    // real bottom exists.
    sections["C"]->addRows(many);
    ui::test::finishAnimations();
    ui::test::layoutAll();
    // The largest offset at which the content still fills the view: its height less the visible
    // height.
    const double bottom = view->contentSize().height() - view->frame().height();
    // Makes sure the content really scrolls, or the offset just short of the bottom would prove
    // nothing.
    ASSERT_GT(bottom, 100);
    // One point short is not the bottom, so the count stays at 1; exactly at it the event is sent.
    // The end of deceleration is called directly to keep the offset exact.
    table->setCurOffSetPoint(ui::Point(0, bottom - 1));
    table->scrollViewDidEndDecelerating(view);
    EXPECT_EQ(recorder.bottoms, 1);
    table->setCurOffSetPoint(ui::Point(0, bottom));
    EXPECT_EQ(table->getCurOffSetPoint().y(), bottom);
    table->scrollViewDidEndDecelerating(view);
    EXPECT_EQ(recorder.bottoms, 2);

    // A slow drag that stops where it ends does not decelerate: nothing, even at the bottom.
    ui::test::drag(view, ui::Point(100, 250), ui::Point(100, 50), 10, 3.0);
    ui::test::finishAnimations();
    EXPECT_EQ(recorder.bottoms, 2);

    // Without the operation implemented nothing is sent.
    Recorder silent(false);
    table->setDelegate(&silent);
    // The position qualifies again, so the delegate's answer that it does not respond is what
    // holds the event back.
    table->setCurOffSetPoint(ui::Point(0, bottom));
    table->scrollViewDidEndDecelerating(view);
    EXPECT_EQ(silent.bottoms, 0);
}

TEST_F(CellModeTableTest, BeginDragEndsEditing)
{
    auto *header = new ui::View(ui::Rect(0, 0, 375, 44));
    auto *field = new ui::TextField(ui::Rect(10, 7, 200, 30), header);
    table->setTableHeaderView(header);
    ui::test::layoutAll();
    // Fatal, because a field that never had the focus would pass the last check without any drag.
    ASSERT_TRUE(field->becomeFirstResponder());
    // Starts on the rows well below the 44-point header, so the drag itself ends the editing and
    // not a touch on the field.
    ui::test::drag(table->tableView(), ui::Point(100, 250), ui::Point(100, 150));
    ui::test::finishAnimations();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(CellModeTableTest, TapReportsOnlyToAnImplementingDelegateAndAlwaysDeselects)
{
    ui::TableView *view = table->tableView();
    // The selection is checked after each tap, so deselecting is shown for a responding delegate,
    // a silent one and none. The ASSERT leaves just the lambda.
    const auto tapRow = [&](const ui::IndexPath &ip) {
        ASSERT_TRUE(ui::test::tap(view->cellForRowAtIndexPath(ip)));
        ui::test::finishAnimations();
        EXPECT_FALSE(view->indexPathForSelectedRow().isValid());
    };
    Recorder recorder(true);
    table->setDelegate(&recorder);
    // Section 1, row 1 is the second row of B, hence b2.
    tapRow(ui::IndexPath{1, 1});
    ASSERT_EQ(recorder.hits.size(), 1);
    EXPECT_EQ(recorder.hits.first(), rows["b2"]);

    Recorder silent(false);
    table->setDelegate(&silent);
    tapRow(ui::IndexPath{0, 0});
    EXPECT_TRUE(silent.hits.isEmpty());

    table->setDelegate(nullptr);
    tapRow(ui::IndexPath{0, 1});
    // Still the one hit from the first tap: the delegate that was replaced hears nothing of the
    // later ones.
    EXPECT_EQ(recorder.hits.size(), 1);
}

TEST_F(CellModeTableTest, ScreenshotThreeSectionsWithIndex)
{
    // Both frames grow from 300 to 667 so that everything fits in the picture: twelve rows of 40
    // make 480, and the headers of 15, 45 and 45 add 105, 585 in all.
    table->view()->setFrame(ui::Rect(0, 0, 375, 667));
    table->tableView()->setFrame(ui::Rect(0, 0, 375, 667));
    const double heights[] = {15, 45, 45};
    const char *colors[] = {"#ebeced", "#dcddde", "#f7f9fa"};
    QList<SectionModePtr> three;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<SectionMode>();
        // The height is set on the section as well as on the label, since the table takes its
        // header height from the section.
        s->setHeaderHeight(heights[i]);
        auto *header = new ui::Label(ui::Rect(0, 0, 375, heights[i]));
        header->setBackgroundColor(ui::Color::hex(QString::fromLatin1(colors[i])));
        header->setText(QStringLiteral("  第%1组").arg(i + 1));
        // The first header is the table's thin default: its caption fits it whole.
        if (heights[i] < 20)
            header->setFont(ui::Font::system(10));
        s->setHeaderView(header);
        QList<BaseCellModePtr> r;
        for (int j = 0; j < 4; ++j)
            r << std::make_shared<NamedRow>(QStringLiteral("  成员 %1-%2").arg(i + 1).arg(j + 1));
        s->setRows(r);
        three << s;
    }
    table->setSectionTitles({"A", "B", "C"});
    table->setSections(three);
    host->view()->setBackgroundColor(ui::Color::whiteColor());
    ui::test::finishAnimations();
    EXPECT_EQ(table->tableView()->rectForHeaderInSection(0).height(), 15);
    EXPECT_EQ(table->tableView()->rectForHeaderInSection(1).height(), 45);
    const QString path = testsupport::screenshotPath(QStringLiteral("cell_mode_table.png"));
    // The picture is saved to be looked at; the test checks that a file with content was written
    // and does not compare the pixels.
    ASSERT_TRUE(ui::test::savePng(window.get(), path));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

}  // namespace
