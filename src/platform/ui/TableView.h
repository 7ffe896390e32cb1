// A scrolling list of rows in sections (plain or grouped) fed by a data source: only visible
// rows have cells, taken from reuse pools; headers and footers, row updates, selection, swipe
// buttons and a side section index.
#pragma once

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

#include <QBasicTimer>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <functional>
#include <vector>

namespace ui {

class Button;
class TableView;
class TableIndexView;

// The negative heights below mean "not given": the table's own setting applies.
constexpr double kTableNoValue = -1;
// A row height that asks the cell itself (a sizing cell measured with sizeThatFits).
constexpr double kAutomaticDimension = -2;

// What the table shows. Rows and cells are required; the rest is optional.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int numberOfRowsInSection(TableView *, int section) = 0;
    virtual TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &ip) = 0;
    virtual QString titleForHeaderInSection(TableView *, int section)
    {
        Q_UNUSED(section);
        return QString();
    }
    virtual QString titleForFooterInSection(TableView *, int section)
    {
        Q_UNUSED(section);
        return QString();
    }
    virtual bool canEditRowAtIndexPath(TableView *, const IndexPath &ip)
    {
        Q_UNUSED(ip);
        return false;
    }
    virtual bool canMoveRowAtIndexPath(TableView *, const IndexPath &ip)
    {
        Q_UNUSED(ip);
        return false;
    }
    virtual void commitEditingStyle(
        TableView *, TableViewCell::EditingStyle style, const IndexPath &ip)
    {
        Q_UNUSED(style);
        Q_UNUSED(ip);
    }
    virtual void moveRowAtIndexPath(TableView *, const IndexPath &from, const IndexPath &to)
    {
        Q_UNUSED(from);
        Q_UNUSED(to);
    }
    virtual QStringList sectionIndexTitlesForTableView(TableView *) { return {}; }
    // The section a tap on index title `title` (at `index`) goes to; the index by default.
    virtual int sectionForSectionIndexTitle(TableView *, const QString &title, int index)
    {
        Q_UNUSED(title);
        return index;
    }
};

// A swipe button that a delegate offers for a row.
struct TableViewRowAction {
    enum class Style { Default, Destructive, Normal };
    Style style = Style::Default;
    QString title;
    Color backgroundColor;  // clear: red for the default and destructive styles, grey else
    std::function<void(const IndexPath &)> handler;
};

// Sizes, looks and what a touch does; every operation is optional.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual double heightForRowAtIndexPath(TableView *, const IndexPath &ip)
    {
        Q_UNUSED(ip);
        return kTableNoValue;
    }
    virtual double estimatedHeightForRowAtIndexPath(TableView *, const IndexPath &ip)
    {
        Q_UNUSED(ip);
        return kTableNoValue;
    }
    virtual double heightForHeaderInSection(TableView *, int section)
    {
        Q_UNUSED(section);
        return kTableNoValue;
    }
    virtual double heightForFooterInSection(TableView *, int section)
    {
        Q_UNUSED(section);
        return kTableNoValue;
    }
    // The table shows the view and keeps it while the section is on screen.
    virtual View *viewForHeaderInSection(TableView *, int section)
    {
        Q_UNUSED(section);
        return nullptr;
    }
    virtual View *viewForFooterInSection(TableView *, int section)
    {
        Q_UNUSED(section);
        return nullptr;
    }
    virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) { }
    virtual void didEndDisplayingCell(TableView *, TableViewCell *, const IndexPath &) { }
    virtual void willDisplayHeaderView(TableView *, View *, int section) { Q_UNUSED(section); }
    virtual bool shouldHighlightRowAtIndexPath(TableView *, const IndexPath &) { return true; }
    virtual void didHighlightRowAtIndexPath(TableView *, const IndexPath &) { }
    virtual void didUnhighlightRowAtIndexPath(TableView *, const IndexPath &) { }
    // Another path selects that row instead; an invalid one refuses the selection.
    virtual IndexPath willSelectRowAtIndexPath(TableView *, const IndexPath &ip) { return ip; }
    virtual void didSelectRowAtIndexPath(TableView *, const IndexPath &) { }
    virtual IndexPath willDeselectRowAtIndexPath(TableView *, const IndexPath &ip) { return ip; }
    virtual void didDeselectRowAtIndexPath(TableView *, const IndexPath &) { }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView *, const IndexPath &) { }
    virtual TableViewCell::EditingStyle editingStyleForRowAtIndexPath(
        TableView *, const IndexPath &)
    {
        return TableViewCell::EditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView *, const IndexPath &)
    {
        return QStringLiteral("删除");
    }
    // Buttons of a swiped row; empty leaves the single delete button of an editable row.
    virtual QList<TableViewRowAction> editActionsForRowAtIndexPath(TableView *, const IndexPath &)
    {
        return {};
    }
    virtual void willBeginEditingRowAtIndexPath(TableView *, const IndexPath &) { }
    virtual void didEndEditingRowAtIndexPath(TableView *, const IndexPath &) { }
    // A row's own swipe button (set on the cell) number `index` was tapped.
    virtual void didTriggerSwipeButton(TableView *, TableViewCell *, int index) { Q_UNUSED(index); }
};

class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(
        const Rect &frame = Rect(), Style style = Style::Plain, View *superview = nullptr);
    ~TableView() override;

    Style style() const { return _style; }
    TableViewDataSource *dataSource() const { return _dataSource.get(); }
    void setDataSource(TableViewDataSource *ds);
    TableViewDelegate *delegate() const { return _tableDelegate.get(); }
    void setDelegate(TableViewDelegate *d);

    // Reuse: a class (factory) per identifier for cells and for header/footer views.
    void registerCell(const QString &identifier, std::function<TableViewCell *()> factory);
    template <typename T> void registerClass(const QString &identifier)
    {
        registerCell(
            identifier, [identifier] { return new T(TableViewCell::Style::Default, identifier); });
    }
    void registerHeaderFooter(
        const QString &identifier, std::function<TableViewHeaderFooterView *()> factory);
    // A cell from the pool, or null when none waits.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    // A cell from the pool or made by the registered factory (null when none is registered).
    TableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &ip);
    TableViewHeaderFooterView *dequeueReusableHeaderFooterView(const QString &identifier);
    // The height a sizing cell of `identifier` asks for once `configure` filled it, measured
    // at the table's width; the sizing cell is kept per identifier and never shown.
    double heightForCellWithIdentifier(
        const QString &identifier, const std::function<void(TableViewCell *)> &configure);

    // Everything again from the data source; selection is cleared.
    void reloadData();
    // While one lives, rows get no cells: a reload followed by a scroll (a chat's first page
    // shown at its end) makes the cells of the place it ends at when the last one goes, rather
    // than those of the old offset first. Holds nest.
    class CellsHeld {
    public:
        explicit CellsHeld(TableView *table);
        ~CellsHeld();
        CellsHeld(const CellsHeld &) = delete;
        CellsHeld &operator=(const CellsHeld &) = delete;

    private:
        QPointer<TableView> _table;
        bool _deferring = false;
    };
    void reloadRowsAtIndexPaths(const QList<IndexPath> &ips, RowAnimation a = RowAnimation::None);
    void reloadSections(const QList<int> &sections, RowAnimation a = RowAnimation::None);
    void beginUpdates();
    // Applies the batch: deletes and reloads use the old paths, inserts the new ones. The data
    // source must already hold the new counts; when they disagree the error is logged, the
    // table reloads everything and false is returned.
    bool endUpdates();
    void insertRowsAtIndexPaths(
        const QList<IndexPath> &ips, RowAnimation a = RowAnimation::Automatic);
    void deleteRowsAtIndexPaths(
        const QList<IndexPath> &ips, RowAnimation a = RowAnimation::Automatic);
    void moveRowAtIndexPath(const IndexPath &from, const IndexPath &to);
    void insertSections(const QList<int> &sections, RowAnimation a = RowAnimation::Automatic);
    void deleteSections(const QList<int> &sections, RowAnimation a = RowAnimation::Automatic);
    void moveSection(int from, int to);
    // Whether the last batch matched the data source.
    bool lastUpdateWasConsistent() const { return _consistent; }

    int numberOfSections() const { return int(_sections.size()); }
    int numberOfRowsInSection(int section) const;

    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double h);
    double estimatedRowHeight() const { return _estimatedRowHeight; }
    void setEstimatedRowHeight(double h) { _estimatedRowHeight = h; }
    double sectionHeaderHeight() const { return _sectionHeaderHeight; }
    void setSectionHeaderHeight(double h) { _sectionHeaderHeight = h; }
    double sectionFooterHeight() const { return _sectionFooterHeight; }
    void setSectionFooterHeight(double h) { _sectionFooterHeight = h; }

    // Views above the first and below the last section, as tall as their frames.
    View *tableHeaderView() const { return _tableHeader; }
    void setTableHeaderView(View *v);
    View *tableFooterView() const { return _tableFooter; }
    void setTableFooterView(View *v);
    // Fills the table behind everything (an empty state); the table owns it.
    View *backgroundView() const { return _backgroundView; }
    void setBackgroundView(View *v);

    SeparatorStyle separatorStyle() const { return _separatorStyle; }
    void setSeparatorStyle(SeparatorStyle s);
    Color separatorColor() const { return _separatorColor; }
    void setSeparatorColor(const Color &c);
    EdgeInsets separatorInset() const { return _separatorInset; }
    void setSeparatorInset(const EdgeInsets &in);

    bool allowsSelection() const { return _allowsSelection; }
    void setAllowsSelection(bool on) { _allowsSelection = on; }
    bool allowsMultipleSelection() const { return _allowsMultiple; }
    void setAllowsMultipleSelection(bool on) { _allowsMultiple = on; }
    bool isEditing() const { return _editing; }
    void setEditing(bool editing, bool animated = false);
    IndexPath indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const;
    // From code: no delegate calls, as on the platform.
    void selectRowAtIndexPath(const IndexPath &ip, bool animated, ScrollPosition pos);
    void deselectRowAtIndexPath(const IndexPath &ip, bool animated);

    void scrollToRowAtIndexPath(const IndexPath &ip, ScrollPosition pos, bool animated);
    Rect rectForRowAtIndexPath(const IndexPath &ip) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    IndexPath indexPathForRowAtPoint(const Point &p) const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    QList<IndexPath> indexPathsForRowsInRect(const Rect &r) const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QList<TableViewCell *> visibleCells() const;
    // The cell of a visible row, else null.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &ip) const;
    View *headerViewForSection(int section) const;
    View *footerViewForSection(int section) const;

    // The side index of section titles.
    TableIndexView *sectionIndexView() const { return _indexView; }
    Color sectionIndexColor() const { return _indexColor; }
    void setSectionIndexColor(const Color &c);
    Color sectionIndexBackgroundColor() const { return _indexBackground; }
    void setSectionIndexBackgroundColor(const Color &c);
    // What a tap on index entry `index` does: scrolls to the section the data source names.
    void jumpToSectionIndex(int index);

    // Swipe buttons: the open row, if any; opening one closes the others.
    TableViewCell *openSwipeCell() const { return _openCell; }
    void closeOpenSwipe(bool animated);

    // For cells.
    QList<Button *> swipeButtonsForCell(TableViewCell *cell);
    void cellWillOpenSwipe(TableViewCell *cell);
    void cellDidCloseSwipe(TableViewCell *cell);
    void accessoryTapped(TableViewCell *cell);

    // How many cells exist now (visible and waiting in pools), for tests and benchmarks.
    int liveCellCount() const;

    void layoutSubviews() override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

protected:
    void contentOffsetChanged() override;
    void timerEvent(QTimerEvent *event) override;
    void cameToRest() override;

private:
    struct Section {
        double top = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops;  // rows + 1 entries, relative to the section's top
        int rows() const { return int(rowTops.size()) - 1; }
        double height() const { return header + rowTops.back() + footer; }
    };
    struct Update;
    friend class TableIndexView;

    void rebuildGeometry();
    Section measureSection(int s);
    double rowHeightAt(const IndexPath &ip);
    double contentTop() const;
    void tile();
    void placeCell(TableViewCell *cell, const IndexPath &ip);
    void recycle(TableViewCell *cell, const IndexPath &ip);
    void tileHeaders();
    View *makeHeaderFooter(int section, bool header);
    void dropHeaderFooterViews();
    void placeTableViews();
    void applyUpdate(bool animated);
    void updateIndex();
    void selectFromTouch(const IndexPath &ip);
    void setHighlightedRow(const IndexPath &ip);
    void resetSelection(const QSet<IndexPath> &keep);

    Style _style;
    WeakDelegate<TableViewDataSource> _dataSource;
    WeakDelegate<TableViewDelegate> _tableDelegate;
    QHash<QString, std::function<TableViewCell *()>> _cellFactories;
    QHash<QString, std::function<TableViewHeaderFooterView *()>> _headerFactories;
    QHash<QString, QList<TableViewCell *>> _cellPool;
    QHash<QString, QList<TableViewHeaderFooterView *>> _headerPool;
    QHash<QString, TableViewCell *> _sizingCells;

    std::vector<Section> _sections;
    bool _loaded = false;
    QHash<IndexPath, TableViewCell *> _visible;
    QHash<int, View *> _headers;
    QHash<int, View *> _footers;

    double _rowHeight = TableViewCell::kDefaultHeight;
    double _estimatedRowHeight = 0;
    double _sectionHeaderHeight;
    double _sectionFooterHeight;
    QPointer<View> _tableHeader;
    QPointer<View> _tableFooter;
    QPointer<View> _backgroundView;
    SeparatorStyle _separatorStyle = SeparatorStyle::SingleLine;
    Color _separatorColor = Color::rgb(200, 199, 204);
    EdgeInsets _separatorInset{0, 15, 0, 0};

    bool _allowsSelection = true;
    bool _allowsMultiple = false;
    bool _editing = false;
    QSet<IndexPath> _selected;
    IndexPath _highlighted;
    bool _touchClosedSwipe = false;
    QPointer<TableViewCell> _openCell;

    std::unique_ptr<Update> _update;
    int _updateDepth = 0;
    bool _consistent = true;
    bool _tiling = false;
    int _cellsHeld = 0;
    // Cells recycled during a tiling pass or a reload, hidden at its end unless taken again.
    bool _deferHiding = false;
    QList<TableViewCell *> _leaving;
    // Cells that a scroll took out of the bounds stay shown there until the content comes to
    // rest: a row coming in at the other edge mostly takes one of them, and showing a hidden
    // cell again posts an event for every widget in it.
    QList<TableViewCell *> _parked;
    QBasicTimer _parkTimer;
    void hideLeavingCells();
    void hideParkedCells();
    void parkLeavingCells();
    // While reloading: the cells that showed each row before.
    QHash<IndexPath, TableViewCell *> _shownBeforeReload;

    TableIndexView *_indexView = nullptr;
    Color _indexColor = Color::rgb(0, 122, 255);
    Color _indexBackground;
};

// The column of section index titles at a table's right edge.
class TableIndexView : public View {
    Q_OBJECT
public:
    explicit TableIndexView(TableView *table);
    QStringList titles() const { return _titles; }
    void setTitles(const QStringList &titles);
    // The entry under a point in this view's coordinates (-1 when none).
    int indexAt(const Point &p) const;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    static constexpr double kWidth = 15;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void pick(const Touch &touch);
    QPointer<TableView> _table;
    QStringList _titles;
    int _last = -1;
};

}  // namespace ui
