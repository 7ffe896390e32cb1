/*
 * Gives the defaults a row model falls back on. The cell link is a QPointer, so modeCell() turns
 * null once that cell is deleted.
 */
#include "contacts/BaseCellMode.h"

#include "contacts/BaseModeCell.h"

BaseCellMode::~BaseCellMode() = default;

BaseModeCell *BaseCellMode::modeCell() const
{
    return _modeCell;
}

QString BaseCellMode::getCellIdentifier() const
{
    return QStringLiteral("Cell");
}

double BaseCellMode::getCellHeight() const
{
    return kDefaultCellHeight;
}

BaseModeCell *BaseCellMode::createModeCell()
{
    // Takes the identifier through the virtual getter, so a subclass's name reaches this cell too.
    return new BaseModeCell(ui::TableViewCell::Style::Default, getCellIdentifier());
}

void BaseCellMode::setMyModeCell(BaseModeCell *cell)
{
    _modeCell = cell;
}
