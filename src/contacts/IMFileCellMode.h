// One row of the group file list: a file on the server or the user's own addition, moving
// through its states as it uploads, is added to the group, downloads and is kept on the phone.
// The row itself runs its transfers through the group-file service and asks its screen only to
// preview or to delete.
#pragma once

#include "contacts/BaseCellMode.h"
#include "contacts/IMFileUploadInfo.h"

#include "ui/WeakDelegate.h"

#include <memory>

class GroupFile;
class IMFileCellMode;

class IMFileCellModeDelegate {
public:
    virtual ~IMFileCellModeDelegate() = default;
    virtual void userPreviewGroupFile(const std::shared_ptr<IMFileCellMode> &mode) = 0;
    virtual void userDeleteGroupFile(const std::shared_ptr<IMFileCellMode> &mode) = 0;
};

class IMFileCellMode final : public BaseCellMode {
    Q_OBJECT
public:
    enum State {
        kNew = 1,
        kUploadWaiting = 3,
        kUploading = 4,
        kUploadFailed = 5,
        kAdding = 6,
        kOnServer = 7,
        kDownloadWaiting = 8,
        kDownloading = 9,
        kDownloadFailed = 10,
        kKept = 11,
        kMissingCopy = 13,
    };
    static constexpr double kCellHeight = 90;
    static inline const QString kUploadFailedText = QStringLiteral("上传失败，请重试");
    static inline const QString kAddFailedText = QStringLiteral("文件添加失败，请重试");

    static std::shared_ptr<IMFileCellMode> initWithGroupFile(std::shared_ptr<GroupFile> file);
    static std::shared_ptr<IMFileCellMode> initWithFileUploadInfo(
        std::shared_ptr<IMFileUploadInfo> info);
    ~IMFileCellMode() override;

    [[nodiscard]] QString getCellIdentifier() const override;
    [[nodiscard]] double getCellHeight() const override;
    [[nodiscard]] BaseModeCell *createModeCell() override;

    // Settles a new row (its first drawing) and answers the state.
    [[nodiscard]] int getModeType();
    // A change redraws the cell that shows the row.
    void setModeType(int type);
    [[nodiscard]] int currentModeType() const { return _type; }

    [[nodiscard]] bool ifShowMenu() const { return _ifShowMenu; }
    void setIfShowMenu(bool show) { _ifShowMenu = show; }
    [[nodiscard]] bool ifCanEidtmenu() const;

    [[nodiscard]] IMFileCellModeDelegate *fileDelegate() const { return _fileDelegate.get(); }
    void setFileDelegate(IMFileCellModeDelegate *delegate) { _fileDelegate = delegate; }

    [[nodiscard]] const std::shared_ptr<IMFileUploadInfo> &info() const { return _info; }
    [[nodiscard]] const std::shared_ptr<GroupFile> &groupFile() const { return _groupFile; }
    [[nodiscard]] double progress() const { return _progress; }

    // Set by the screen when it takes the row out of its list: an upload of the row that is
    // still running then ends there, without adding the file to the group.
    void setRemoved(bool removed) { _removed = removed; }
    [[nodiscard]] bool isRemoved() const { return _removed; }

    void userCilckOperationBtn();
    void userCilckDeleteBtn();
    void startUploadFile();
    void startAddFile();
    void startDownloadFile();

Q_SIGNALS:
    // Each transfer's progress, for the cell that shows the row.
    void progressChanged(double progress);

private:
    IMFileCellMode() = default;
    void settle();
    void reportProgress(int state, qint64 sent, qint64 expected);
    // Copies `source` to the kept copy of the row's file off the main thread, then state 11;
    // `failed` is the state when the copy cannot be made.
    void keepCopy(const QString &source, int failed);

    bool _ifShowMenu = false;
    ui::WeakDelegate<IMFileCellModeDelegate> _fileDelegate;
    int _type = kNew;
    std::shared_ptr<IMFileUploadInfo> _info;
    std::shared_ptr<GroupFile> _groupFile;
    double _progress = 0;
    bool _removed = false;
};

using IMFileCellModePtr = std::shared_ptr<IMFileCellMode>;
