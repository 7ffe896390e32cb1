// The cell-mode table of the group screens: a plain table answered from a list of sections of
// row models. It reports a tapped row and a scroll that came to rest at the bottom to its
// owner, and updates only the sections or rows that change. Owners embed its view in their own
// view (it is not a child screen).
#pragma once

#include "contacts/BaseCellMode.h"
#include "contacts/SectionMode.h"

#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// Both operations are optional: each is sent only to a delegate that answers that it
// implements it.
class CustomTableViewControllerDelegate {
public:
    virtual ~CustomTableViewControllerDelegate() = default;
    virtual void userHitCellMode(const BaseCellModePtr &mode) { Q_UNUSED(mode); }
    virtual void userScrollBottom() { }
    [[nodiscard]] virtual bool respondsToUserHitCellMode() const { return false; }
    [[nodiscard]] virtual bool respondsToUserScrollBottom() const { return false; }
};

class CustomTableViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
    Q_OBJECT
public:
    // Where insertSections puts sections relative to the anchor: kInsertAfter after it, any
    // other value before it.
    static constexpr int kInsertAfter = SectionMode::kInsertAfter;

    explicit CustomTableViewController(const ui::Rect &frame, QObject *parent = nullptr);
    ~CustomTableViewController() override;
    // A screen's whole table below its bars: as wide as the screen's view, as high as the
    // screen less the status and navigation bars, with `delegate`, added to the screen's view.
    // A grouped table's section headers scroll with their rows instead of staying pinned.
    static CustomTableViewController *addBelowBars(ui::ViewController *screen,
        CustomTableViewControllerDelegate *delegate,
        ui::TableView::Style style = ui::TableView::Style::Plain);

    [[nodiscard]] ui::Rect frame() const { return _frame; }
    void setFrame(const ui::Rect &frame) { _frame = frame; }
    // Added to an index title's position to find its section.
    [[nodiscard]] int Offset() const { return _offset; }
    void setOffset(int offset) { _offset = offset; }
    [[nodiscard]] CustomTableViewControllerDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(CustomTableViewControllerDelegate *delegate) { _delegate = delegate; }
    [[nodiscard]] QStringList sectionTitles() const { return _sectionTitles; }
    // A plain property: the index reads it when the table reloads.
    void setSectionTitles(const QStringList &titles) { _sectionTitles = titles; }
    [[nodiscard]] const QList<SectionModePtr> &sectionArray() const { return _sections; }
    // Made when the view loads; null before.
    [[nodiscard]] ui::TableView *tableView() const { return _tableView; }

    // The controller owns them; a table that exists takes them at once.
    [[nodiscard]] ui::View *tableHeaderView() const { return _tableHeaderView; }
    void setTableHeaderView(ui::View *view);
    [[nodiscard]] ui::View *tableFooterView() const { return _tableFooterView; }
    void setTableFooterView(ui::View *view);

    // The one operation that reloads the whole table.
    void setSections(const QList<SectionModePtr> &sections);
    void addSections(const QList<SectionModePtr> &sections);
    // Only when `anchor` is in the list; otherwise nothing changes.
    void insertSections(
        const QList<SectionModePtr> &sections, const SectionModePtr &anchor, int type);
    // Sections not in the list are ignored.
    void removeSections(const QList<SectionModePtr> &sections);

    [[nodiscard]] ui::Point getCurOffSetPoint() const;
    void setCurOffSetPoint(const ui::Point &offset);

    // Table answers.
    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    QStringList sectionIndexTitlesForTableView(ui::TableView *) override;
    int sectionForSectionIndexTitle(ui::TableView *, const QString &title, int index) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void scrollViewWillBeginDragging(ui::ScrollView *) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

    // Every change of a table that exists goes through these, so the changes can be watched.
    virtual void tableReloadData();
    virtual void tableInsertSections(const QList<int> &sections, ui::TableView::RowAnimation a);
    virtual void tableDeleteSections(const QList<int> &sections, ui::TableView::RowAnimation a);
    virtual void tableReloadSections(const QList<int> &sections, ui::TableView::RowAnimation a);
    virtual void tableInsertRows(const QList<ui::IndexPath> &rows, ui::TableView::RowAnimation a);
    virtual void tableDeleteRows(const QList<ui::IndexPath> &rows, ui::TableView::RowAnimation a);

private:
    friend class SectionMode;
    [[nodiscard]] SectionModePtr sectionAt(int section) const;
    [[nodiscard]] BaseCellModePtr rowAt(const ui::IndexPath &ip) const;
    void link(const QList<SectionModePtr> &sections);
    void unlink(const SectionModePtr &section);

    ui::Rect _frame;
    ui::TableView::Style _style = ui::TableView::Style::Plain;
    int _offset = 0;
    ui::WeakDelegate<CustomTableViewControllerDelegate> _delegate;
    QStringList _sectionTitles;
    QList<SectionModePtr> _sections;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _tableHeaderView;
    QPointer<ui::View> _tableFooterView;
};
