// The member avatars strip of the group detail: the detail's member list as it came.
#pragma once

#include "contacts/BaseCellMode.h"

#include <memory>
#include <vector>

class GroupDetailMember;

class IMGroupMembersCellMode final : public BaseCellMode {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("IMGroupMembersCellMode");
    // The cell places its 50-point avatars 5 points down, which leaves 5 below them as well.
    static constexpr double kCellHeight = 60;

    IMGroupMembersCellMode();
    ~IMGroupMembersCellMode() override;

    [[nodiscard]] const std::vector<std::shared_ptr<GroupDetailMember>> &memberArray() const
    {
        return _memberArray;
    }
    // The cell reads the list only when it is given the row, so a list set later shows once the
    // row is handed to a cell again. An entry may be null: it keeps its place in the strip, with
    // no picture address.
    void setMemberArray(std::vector<std::shared_ptr<GroupDetailMember>> members)
    {
        _memberArray = std::move(members);
    }

    [[nodiscard]] QString getCellIdentifier() const override { return kIdentifier; }
    [[nodiscard]] double getCellHeight() const override { return kCellHeight; }
    [[nodiscard]] BaseModeCell *createModeCell() override;

private:
    std::vector<std::shared_ptr<GroupDetailMember>> _memberArray;
};

using IMGroupMembersCellModePtr = std::shared_ptr<IMGroupMembersCellMode>;
