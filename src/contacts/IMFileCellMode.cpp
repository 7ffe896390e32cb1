/*
 * Carries a group file row through its states, from a local upload or a file on the server to a
 * kept local copy. An upload goes from settle through startUploadFile and startAddFile to
 * keepCopy; a download goes from a tap through startDownloadFile to keepCopy. State changes pass
 * through setModeType, which rebinds the visible cell, except in settle, which runs while a cell
 * is being bound. Transfers report back through callbacks holding a QPointer, as the row may be
 * gone by then.
 */
#include "contacts/IMFileCellMode.h"

#include "contacts/GroupFileLocalCache.h"
#include "contacts/GroupFileService.h"
#include "contacts/IMFileCell.h"

#include "chat/core/ZQChatFileCacheManager.h"
#include "im/core/GroupDetail.h"
#include "sys/AtomicWrite.h"
#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"

#include <QFileInfo>
#include <QPointer>

// Checks and starts nothing: the state is worked out when getModeType is first asked.
std::shared_ptr<IMFileCellMode> IMFileCellMode::initWithGroupFile(std::shared_ptr<GroupFile> file)
{
    std::shared_ptr<IMFileCellMode> mode(new IMFileCellMode);
    mode->_groupFile = std::move(file);
    return mode;
}

std::shared_ptr<IMFileCellMode> IMFileCellMode::initWithFileUploadInfo(
    std::shared_ptr<IMFileUploadInfo> info)
{
    std::shared_ptr<IMFileCellMode> mode(new IMFileCellMode);
    mode->_info = std::move(info);
    return mode;
}

// A transfer still under way is not stopped: the service hands back no handle for it.
IMFileCellMode::~IMFileCellMode() = default;

QString IMFileCellMode::getCellIdentifier() const
{
    return QStringLiteral("IMFileCellMode");
}

double IMFileCellMode::getCellHeight() const
{
    return kCellHeight;
}

BaseModeCell *IMFileCellMode::createModeCell()
{
    return new IMFileCell(getCellIdentifier());
}

int IMFileCellMode::getModeType()
{
    // With neither a file nor upload info the state stays kNew, and the next call tries again.
    if (_type == kNew)
        settle();
    return _type;
}

void IMFileCellMode::settle()
{
    // Stored without a redraw: the cell asking is being bound at this moment.
    if (_groupFile) {
        _type = GroupFileLocalCache::isKept(*_groupFile) ? kKept : kOnServer;
    } else if (_info) {
        const QString copy = GroupFileLocalCache::uploadCopyPath(*_info);
        if (!copy.isEmpty() && QFileInfo(copy).isFile()) {
            // Set before the upload starts, so that no state reported by the upload can be
            // overwritten with waiting.
            _type = kUploadWaiting;
            startUploadFile();
        } else {
            _type = kMissingCopy;
        }
    }
}

void IMFileCellMode::setModeType(int type)
{
    // Repeated progress reports carry the same state and stop here, which spares the cell a full
    // rebinding for each of them.
    if (type == _type)
        return;
    _type = type;
    if (auto *cell = qobject_cast<IMFileCell *>(modeCell()))
        cell->setMyCellMode(shared_from_this());
}

bool IMFileCellMode::ifCanEidtmenu() const
{
    // For a file on the server the group's show_delete flag decides; a row outside this range,
    // such as a failed upload, can open its menu.
    if (_groupFile && _type >= kOnServer && _type <= kKept)
        return _groupFile->show_delete;
    return true;
}

void IMFileCellMode::reportProgress(int state, qint64 sent, qint64 expected)
{
    // 5 of 20 bytes give 0.25; an unknown or zero size gives 0 and avoids the division.
    _progress = expected > 0 ? double(sent) / double(expected) : 0;
    // Must come before the signal: a change of state rebinds the cell, which resets the bar to 0
    // and would wipe out a value sent earlier.
    setModeType(state);
    Q_EMIT progressChanged(_progress);
}

void IMFileCellMode::startUploadFile()
{
    if (!_info)
        return;
    QPointer<IMFileCellMode> self(this);
    GroupFileService::shared().uploadGroupFile(
        _info->attachment, GroupFileLocalCache::uploadCopyPath(*_info), _info->fileName,
        [self](const sys::Error &error, qint64 storageId, const QString &) {
            // An answer for a row that is destroyed or marked as removed is dropped, so it can't
            // start the add step.
            if (!self || self->_removed)
                return;
            if (!error.isNull()) {
                self->_info->setInfo(kUploadFailedText);
                self->setModeType(kUploadFailed);
                return;
            }
            // startAddFile reads the storage id from the info, so it is stored first.
            self->_info->storage_id = storageId;
            self->setModeType(kAdding);
            self->startAddFile();
        },
        [self](quint64, qint64 sent, qint64 expected) {
            if (self && !self->_removed)
                self->reportProgress(kUploading, sent, expected);
        },
        this);
}

// The second half of an upload: adds the stored file to the group. An answer without a file counts
// as a failure, even when no error is given.
void IMFileCellMode::startAddFile()
{
    if (!_info)
        return;
    QPointer<IMFileCellMode> self(this);
    GroupFileService::shared().addGroupFile(
        _info->group_id, _info->storage_id, _info->fileName,
        [self](const sys::Error &error, const std::shared_ptr<GroupFile> &file) {
            if (!self || self->_removed)
                return;
            if (!error.isNull() || !file) {
                self->_info->setInfo(kAddFailedText);
                self->setModeType(kUploadFailed);
                return;
            }
            // Set before keepCopy, which dereferences it to find the kept path. If the copy then
            // fails, the row falls back to kOnServer and offers a download.
            self->_groupFile = file;
            // Until the copy is in place the row stays as it is (adding).
            self->keepCopy(GroupFileLocalCache::uploadCopyPath(*self->_info), kOnServer);
        },
        this);
}

void IMFileCellMode::startDownloadFile()
{
    if (!_groupFile)
        return;
    const QString target = GroupFileLocalCache::downloadTargetPath(*_groupFile);
    // Both paths are checked before the transfer starts, as a download without a place to be kept
    // would be wasted.
    if (target.isEmpty() || GroupFileLocalCache::keptCopyPath(*_groupFile).isEmpty()) {
        setModeType(kDownloadFailed);
        return;
    }
    ZQChatFileCacheManager::createDir(ZQChatFileCacheManager::chatDownloadFilePath());
    QPointer<IMFileCellMode> self(this);
    GroupFileService::shared().downloadGroupFile(
        _groupFile->file_url, target,
        [self, target](const sys::Error &error) {
            if (!self)
                return;
            if (!error.isNull()) {
                self->setModeType(kDownloadFailed);
                return;
            }
            // A file that arrived but couldn't be kept counts as a failed download, so the button
            // offers it again.
            self->keepCopy(target, kDownloadFailed);
        },
        [self](quint64, qint64 sent, qint64 expected) {
            if (self)
                self->reportProgress(kDownloading, sent, expected);
        },
        this);
}

// Copies the file to its kept place and ends in kKept, or in the state the caller gives as
// `failed`. The caller must have set _groupFile.
void IMFileCellMode::keepCopy(const QString &source, int failed)
{
    const QString kept = GroupFileLocalCache::keptCopyPath(*_groupFile);
    if (kept.isEmpty() || source.isEmpty()) {
        setModeType(failed);
        return;
    }
    ZQChatFileCacheManager::createDir(ZQChatFileCacheManager::chatGroupFilePath());
    // A file of up to 20 MB is read and written whole: off the main thread, so the list keeps
    // scrolling meanwhile.
    QPointer<IMFileCellMode> self(this);
    // The worker uses its own copies of the paths; the state is changed back on the main thread,
    // where the cell lives.
    sys::ConcurrentQueue::global().async([self, source, kept, failed] {
        QByteArray bytes;
        // A failed read skips the write, so no empty file is left at the kept path.
        const bool ok = sys::readWholeFile(source, &bytes) && sys::writeFileAtomically(kept, bytes);
        sys::dispatchMain(self, [self, ok, failed] { self->setModeType(ok ? kKept : failed); });
    });
}

void IMFileCellMode::userCilckOperationBtn()
{
    // Waiting and running states fall to the default, so a second tap can't start the same
    // transfer twice.
    switch (_type) {
    case kKept:
        if (IMFileCellModeDelegate *delegate = _fileDelegate.get())
            delegate->userPreviewGroupFile(
                std::static_pointer_cast<IMFileCellMode>(shared_from_this()));
        break;
    case kOnServer:
    case kDownloadFailed:
        // Comes before the start, which may set kDownloadFailed at once; the other way round,
        // waiting would cover that failure.
        setModeType(kDownloadWaiting);
        startDownloadFile();
        break;
    // The failed attempt replaced the description with its failure text; bakInfo takes its place
    // for the new attempt.
    case kUploadFailed:
        // A failed add starts again with the upload: the storage id may not be valid any more.
        if (_info)
            _info->setInfo(_info->bakInfo());
        setModeType(kUploadWaiting);
        startUploadFile();
        break;
    default:
        break;
    }
}

void IMFileCellMode::userCilckDeleteBtn()
{
    // Just passes the request on: without a delegate nothing happens, and the row's own state
    // stays unchanged.
    if (IMFileCellModeDelegate *delegate = _fileDelegate.get())
        delegate->userDeleteGroupFile(std::static_pointer_cast<IMFileCellMode>(shared_from_this()));
}
