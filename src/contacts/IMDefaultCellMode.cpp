/*
 * Builds the row's cell and keeps value and arrow type in step with it: the setters write the
 * field first, so a cell bound later reads the same state as the one updated in place.
 */
#include "contacts/IMDefaultCellMode.h"

#include "contacts/IMDefaultCell.h"

IMDefaultCellMode::IMDefaultCellMode() = default;

IMDefaultCellMode::~IMDefaultCellMode() = default;

void IMDefaultCellMode::setDefaultValue(const QString &value)
{
    _value = value;
    // Null when no cell shows the row, or one of another class; then just the stored value
    // changes.
    if (auto *cell = qobject_cast<IMDefaultCell *>(modeCell()))
        cell->setCellValue(value);
}

void IMDefaultCellMode::setDefaultArrowType(qint64 type)
{
    _arrowType = type;
    if (auto *cell = qobject_cast<IMDefaultCell *>(modeCell()))
        cell->setCellArrowType(type);
}

BaseModeCell *IMDefaultCellMode::createModeCell()
{
    return new IMDefaultCell(ui::TableViewCell::Style::Default, getCellIdentifier());
}
