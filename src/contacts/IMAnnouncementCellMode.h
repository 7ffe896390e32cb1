// One group notice as a row: its text broken into lines at the screen's width, its height
// from the line count, and the delete link's confirmation and request.
#pragma once

#include "contacts/BaseCellMode.h"
#include "contacts/IMDialog.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class GroupNotice;

class IMAnnouncementCellMode final : public BaseCellMode {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("IMAnnouncementCellMode");
    static constexpr double kLineStep = 20;
    static constexpr double kChrome = 50;
    static constexpr double kFontSize = 14;

    // Plain: a row without a notice until setGroupNotice.
    IMAnnouncementCellMode();
    explicit IMAnnouncementCellMode(std::shared_ptr<GroupNotice> notice);
    ~IMAnnouncementCellMode() override;

    [[nodiscard]] const std::shared_ptr<GroupNotice> &groupNotice() const { return _groupNotice; }
    void setGroupNotice(std::shared_ptr<GroupNotice> notice);
    [[nodiscard]] qint64 groupId() const { return _groupId; }
    void setGroupId(qint64 groupId) { _groupId = groupId; }
    [[nodiscard]] bool ifCanDelete() const { return _ifCanDelete; }
    void setIfCanDelete(bool on) { _ifCanDelete = on; }
    // Worked out once, on first use.
    [[nodiscard]] const QStringList &contentArray() const;
    [[nodiscard]] IMDialog *dialog() const { return _dialog; }

    // Asks first; on confirmation removes the notice on the server and, once it is gone
    // there, the row's section from its table.
    void deleteAnnouncement();

    [[nodiscard]] QString getCellIdentifier() const override { return kIdentifier; }
    [[nodiscard]] double getCellHeight() const override;
    [[nodiscard]] BaseModeCell *createModeCell() override;

private:
    std::shared_ptr<GroupNotice> _groupNotice;
    qint64 _groupId = 0;
    bool _ifCanDelete = false;
    mutable std::optional<QStringList> _contentArray;
    QPointer<IMDialog> _dialog;
};

using IMAnnouncementCellModePtr = std::shared_ptr<IMAnnouncementCellMode>;
