// The base of every row cell of the cell-mode table: bound to the row model it shows, in both
// directions, so a row model can update its own cell in place without a reload.
#pragma once

#include "contacts/BaseCellMode.h"

// The cell header needs the table complete.
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>

class BaseModeCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit BaseModeCell(Style style = Style::Default, const QString &reuseIdentifier = {});
    ~BaseModeCell() override;

    // The row model shown now; null once it is gone, even if the cell still shows its look.
    [[nodiscard]] BaseCellModePtr cellMode() const { return _cellMode.lock(); }
    // Subclasses call the base first, then lay themselves out from cellMode().
    virtual void setMyCellMode(const BaseCellModePtr &mode);

private:
    std::weak_ptr<BaseCellMode> _cellMode;
};
