/*
 * Makes the avatar strip cell for its row, passing the row's identifier on as the cell's reuse
 * identifier.
 */
#include "contacts/IMGroupMembersCellMode.h"

#include "contacts/IMGroupMembersCell.h"

#include "im/core/GroupDetail.h"

IMGroupMembersCellMode::IMGroupMembersCellMode() = default;

IMGroupMembersCellMode::~IMGroupMembersCellMode() = default;

BaseModeCell *IMGroupMembersCellMode::createModeCell()
{
    return new IMGroupMembersCell(ui::TableViewCell::Style::Default, getCellIdentifier());
}
