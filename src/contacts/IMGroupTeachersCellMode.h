// The main-teacher cards of the group detail, shown below "主讲老师" while it is expanded.
#pragma once

#include "contacts/BaseCellMode.h"

#include <memory>
#include <vector>

class GroupTeacher;

class IMGroupTeachersCellMode final : public BaseCellMode {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("IMGroupTeachersCellMode");
    // The cards are 80 points high and start 15 down, so 15 remain below them; the cell's
    // scrolling strip takes this same height.
    static constexpr double kCellHeight = 110;

    IMGroupTeachersCellMode();
    ~IMGroupTeachersCellMode() override;

    [[nodiscard]] const std::vector<std::shared_ptr<GroupTeacher>> &teacherArray() const
    {
        return _teacherArray;
    }
    // The cell builds its cards only when it is given the row, so a list set later shows once the
    // row is handed to a cell again.
    void setTeacherArray(std::vector<std::shared_ptr<GroupTeacher>> teachers)
    {
        _teacherArray = std::move(teachers);
    }

    [[nodiscard]] QString getCellIdentifier() const override { return kIdentifier; }
    [[nodiscard]] double getCellHeight() const override { return kCellHeight; }
    [[nodiscard]] BaseModeCell *createModeCell() override;

private:
    std::vector<std::shared_ptr<GroupTeacher>> _teacherArray;
};

using IMGroupTeachersCellModePtr = std::shared_ptr<IMGroupTeachersCellMode>;
