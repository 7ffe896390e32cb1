#include "contacts/BaseModeCell.h"

BaseModeCell::BaseModeCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{ }

BaseModeCell::~BaseModeCell() = default;

void BaseModeCell::setMyCellMode(const BaseCellModePtr &mode)
{
    const BaseCellModePtr previous = _cellMode.lock();
    if (previous == mode)
        return;
    // A cell waiting for reuse may still name a row model that another cell shows by now; only
    // a link to this cell is cleared, or the row would lose the cell it updates in place.
    if (previous && previous->modeCell() == this)
        previous->setMyModeCell(nullptr);
    _cellMode = mode;
    if (mode)
        mode->setMyModeCell(this);
}
