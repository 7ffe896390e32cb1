/*
 * Holds the data behind a notice cell and carries out its deletion. The notice's text is split
 * into lines on first request, and both the cell height and the cell's labels are derived from
 * that cached list. A delete request goes from a confirmation dialog to the group manager, and
 * after success the row's section is taken out of its table.
 */
#include "contacts/IMAnnouncementCellMode.h"

#include "contacts/CustomTableViewController.h"
#include "contacts/IMAnnouncementCell.h"
#include "contacts/IMDialog.h"
#include "contacts/SectionMode.h"

#include "chat/core/IMLinshiTool.h"
#include "framework/ProgressHUDIM.h"
#include "im/core/GroupDetail.h"
#include "im/service/ZQIMManager.h"

#include "ui/Font.h"
#include "ui/Screen.h"

IMAnnouncementCellMode::IMAnnouncementCellMode() = default;

IMAnnouncementCellMode::IMAnnouncementCellMode(std::shared_ptr<GroupNotice> notice)
{
    setGroupNotice(std::move(notice));
}

IMAnnouncementCellMode::~IMAnnouncementCellMode() = default;

// Also withdraws the right to delete and drops the cached lines, so call setIfCanDelete after
// this, not before.
void IMAnnouncementCellMode::setGroupNotice(std::shared_ptr<GroupNotice> notice)
{
    _groupNotice = std::move(notice);
    _ifCanDelete = false;
    _contentArray.reset();
}

// An unset optional means not split yet, while an empty list is a valid result for a missing or
// empty notice. That keeps such a row from being worked out again on every call.
const QStringList &IMAnnouncementCellMode::contentArray() const
{
    if (!_contentArray) {
        _contentArray = QStringList();
        if (_groupNotice && !_groupNotice->content.isEmpty())
            _contentArray = IMLinshiTool::splitMsg(_groupNotice->content,
                ui::Font::system(kFontSize), ui::Screen::size().width() - 30);
    }
    return *_contentArray;
}

double IMAnnouncementCellMode::getCellHeight() const
{
    // Three lines give 20 * 3 + 50 = 110; a row without text is 50 high, which is the room for
    // margins and footer.
    return kLineStep * double(contentArray().size()) + kChrome;
}

BaseModeCell *IMAnnouncementCellMode::createModeCell()
{
    return new IMAnnouncementCell(ui::TableViewCell::Style::Default, getCellIdentifier());
}

void IMAnnouncementCellMode::deleteAnnouncement()
{
    if (!_groupNotice)
        return;
    // Copied before the dialog opens, so the notice asked about is the one deleted even if the row
    // is given another meanwhile.
    const qint64 noticeId = _groupNotice->noticeId;
    // The server's answer can arrive after the row is gone. The weak pointer does not keep the row
    // alive and lets the answer detect that.
    const std::weak_ptr<BaseCellMode> weak = weak_from_this();
    _dialog = new IMDialog(this);
    _dialog->showWithContent(
        QStringLiteral("是否删除公告"),
        [this, noticeId, weak] {
            ZQIMManager::shareInstance()->removeGroupNotice(
                noticeId, _groupId,
                [weak](const sys::Error &error) {
                    // On failure the table is left alone, so the notice stays visible and can be
                    // deleted again.
                    if (!error.isNull()) {
                        ProgressHUD::imShowError(QStringLiteral("删除失败"));
                        return;
                    }
                    // Locking holds the row during the removal. If the row, its section or the
                    // table is gone, there is nothing left to update and the answer ends quietly.
                    const BaseCellModePtr self = weak.lock();
                    const SectionModePtr section = self ? self->sectionMode() : nullptr;
                    if (section && section->customTableViewController())
                        section->customTableViewController()->removeSections({section});
                },
                this);
        },
        [] {});
}
