// One section of the cell-mode table: header and footer, and the row models in display order.
// While the section is shown, its row operations tell the table about just those rows.
#pragma once

#include "contacts/BaseCellMode.h"

#include <QList>
#include <QPointer>

#include <memory>

class CustomTableViewController;
namespace ui {
class View;
}

class SectionMode : public std::enable_shared_from_this<SectionMode> {
public:
    // Where insertRows puts rows relative to the anchor: kInsertAfter after it, any other
    // value before it.
    static constexpr int kInsertAfter = 2;

    SectionMode() = default;
    ~SectionMode();
    SectionMode(const SectionMode &) = delete;
    SectionMode &operator=(const SectionMode &) = delete;

    // Set by the controller while the section is in its list.
    [[nodiscard]] CustomTableViewController *customTableViewController() const
    {
        return _controller;
    }
    void setCustomTableViewController(CustomTableViewController *controller)
    {
        _controller = controller;
    }

    [[nodiscard]] double headerHeight() const { return _headerHeight; }
    void setHeaderHeight(double height) { _headerHeight = height; }
    [[nodiscard]] double footerHeight() const { return _footerHeight; }
    void setFooterHeight(double height) { _footerHeight = height; }
    // The section owns its header and footer until a table shows them; the table is their
    // parent from then on. None: an empty header or footer of the given height.
    [[nodiscard]] ui::View *headerView() const { return _headerView; }
    void setHeaderView(ui::View *view);
    [[nodiscard]] ui::View *footerView() const { return _footerView; }
    void setFooterView(ui::View *view);

    // The rows themselves, for building a section that is not shown yet; shown sections change
    // their rows through the operations below.
    [[nodiscard]] QList<BaseCellModePtr> &rowsArray() { return _rows; }
    [[nodiscard]] const QList<BaseCellModePtr> &getRows() const { return _rows; }
    [[nodiscard]] int getRowsCount() const { return int(_rows.size()); }

    void setRows(const QList<BaseCellModePtr> &rows);
    void addRows(const QList<BaseCellModePtr> &rows);
    // Only when `anchor` is one of this section's rows; otherwise nothing changes.
    void insertRows(const QList<BaseCellModePtr> &rows, const BaseCellModePtr &anchor, int type);
    // Rows of other sections in the list are ignored.
    void removeRows(const QList<BaseCellModePtr> &rows);

    // The section's position in its controller's list, or -1 when it is not shown there.
    [[nodiscard]] int shownSectionIndex() const;

private:
    void link(const QList<BaseCellModePtr> &rows);
    void unlink(const BaseCellModePtr &row);

    QPointer<CustomTableViewController> _controller;
    double _headerHeight = 0;
    double _footerHeight = 0;
    QPointer<ui::View> _headerView;
    QPointer<ui::View> _footerView;
    QList<BaseCellModePtr> _rows;
};

using SectionModePtr = std::shared_ptr<SectionMode>;
