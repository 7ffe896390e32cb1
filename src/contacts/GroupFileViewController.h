// The group file screen (群文件): the files shared in one IM group page by page, the user's own
// additions of this visit on top, adding a photo or a video as a new upload, and opening the
// preview of a kept file or deleting a file from its row.
#pragma once

#include "contacts/CustomTableViewController.h"
#include "contacts/IMActionSheet.h"
#include "contacts/IMDialog.h"
#include "contacts/IMFileCellMode.h"
#include "contacts/IMInputDialog.h"
#include "contacts/MyImagePickerViewController.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class GroupFile;
namespace vendor {
struct MediaResult;
}

class GroupFileViewController final : public ui::ViewController,
                                      public CustomTableViewControllerDelegate,
                                      public IMFileCellModeDelegate,
                                      public MyImagePickerViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("群文件");
    static inline const QString kEmptyText = QStringLiteral("还没添加任何群文件");
    static inline const QString kUploadTitle = QStringLiteral("上传文件");
    static inline const QString kSourceTitle = QStringLiteral("请选择上传方式");
    static inline const QString kFromAlbum = QStringLiteral("从相册选择");
    static inline const QString kFromCamera = QStringLiteral("打开相机拍照");
    // The name box's title: the field opens filled with the proposed name.
    static inline const QString kNameTitle = QStringLiteral("请输入文件名称");
    static inline const QString kTooLargeText = QStringLiteral("文件大小不能超过20M");
    static inline const QString kNoCameraText = QStringLiteral("您的设备不支持摄像头");
    static inline const QString kDeleteQuestion = QStringLiteral("是否删除该文件");
    static inline const QString kDeleteFailedText = QStringLiteral("删除失败");
    // 20 × 1024 × 1024 bytes; exactly this much is still accepted.
    static constexpr qint64 kMaxFileSize = 20971520;
    static constexpr double kPickDelay = 0.2;

    explicit GroupFileViewController(QObject *parent = nullptr);
    ~GroupFileViewController() override;
    void initWithGroudId(const QString &groupId);

    // "obx_" and the hundredths of a second since 1970, rounded.
    [[nodiscard]] static QString proposedName(double secondsSince1970);
    // The movie's bytes when the file is within the size limit; its size is checked before
    // anything is read. False with `tooLarge` set for a file over the limit.
    [[nodiscard]] static bool readMovie(const QString &path, QByteArray *data, bool *tooLarge);

    [[nodiscard]] QString imGroupId() const { return _imGroupId; }
    [[nodiscard]] const QList<IMFileCellModePtr> &fileModeArray() const { return _fileModeArray; }
    [[nodiscard]] bool ifCanLoadMore() const { return _ifCanLoadMore; }
    // The server file id of the last row, 0 when it has none.
    [[nodiscard]] qint64 cursor() const;
    [[nodiscard]] CustomTableViewController *customTableViewController();
    [[nodiscard]] ui::View *noHaveNoticeView();
    [[nodiscard]] ui::View *curView() const { return _curView; }
    [[nodiscard]] ui::Button *uploadFileBtn() const { return _uploadFileBtn; }
    [[nodiscard]] IMActionSheet *actionSheet() const { return _actionSheet; }
    [[nodiscard]] IMDialog *dialog() const { return _dialog; }
    [[nodiscard]] IMInputDialog *inputD() const { return _inputD; }

    void backAction();
    void uploadFile();
    void requestGroupFiles();
    void addGroupFiles(const std::vector<std::shared_ptr<GroupFile>> &files);
    void imagePickerControllerDidFinish(const vendor::MediaResult &result);
    void afterDelay(const QByteArray &data, const QString &attachment);
    void addNewUploadFileMode(const QByteArray &data, const QString &attachment);
    void switchCurView(ui::View *view);

    // The table's delegate.
    void userHitCellMode(const BaseCellModePtr &mode) override;
    void userScrollBottom() override;
    bool respondsToUserHitCellMode() const override { return true; }
    bool respondsToUserScrollBottom() const override { return true; }
    // The rows' delegate.
    void userPreviewGroupFile(const IMFileCellModePtr &mode) override;
    void userDeleteGroupFile(const IMFileCellModePtr &mode) override;
    // The photo-library picker's delegate.
    void MyimagePickerController(
        MyImagePickerViewController *picker, const CollectionItemCellModePtr &mode) override;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] ui::Rect contentFrame() const;
    void pickFrom(bool camera);
    void askName(const QByteArray &data, const QString &attachment, const QString &proposed);
    void addUploadRecord(const std::shared_ptr<IMFileUploadInfo> &info, bool showList);
    void putFirst(const IMFileCellModePtr &mode);
    void removeRow(const IMFileCellModePtr &mode);

    QString _imGroupId;
    QPointer<CustomTableViewController> _customTableViewController;
    QList<IMFileCellModePtr> _fileModeArray;
    bool _ifCanLoadMore = true;
    // A page asked for and not answered yet: one at a time, so no page is listed twice.
    bool _pageRequested = false;
    QPointer<ui::Button> _uploadFileBtn;
    QPointer<ui::View> _noHaveNoticeView;
    QPointer<ui::ImageView> _noNoticeImageView;
    QPointer<ui::Label> _noNoticeTip;
    QPointer<ui::Button> _releaseBtn;
    QPointer<ui::View> _curView;
    QPointer<IMActionSheet> _actionSheet;
    QPointer<IMDialog> _dialog;
    QPointer<IMInputDialog> _inputD;
};
