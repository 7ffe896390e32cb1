/*
 * Makes the teacher cards cell for its row, passing the row's identifier on as the cell's reuse
 * identifier.
 */
#include "contacts/IMGroupTeachersCellMode.h"

#include "contacts/IMGroupTeachersCell.h"

#include "im/core/GroupDetail.h"

IMGroupTeachersCellMode::IMGroupTeachersCellMode() = default;

IMGroupTeachersCellMode::~IMGroupTeachersCellMode() = default;

BaseModeCell *IMGroupTeachersCellMode::createModeCell()
{
    return new IMGroupTeachersCell(ui::TableViewCell::Style::Default, getCellIdentifier());
}
