// The group's name and avatar ("群名称"): everybody sees them; the owner may pick a new avatar
// (album or camera), which is uploaded at once, and save the name with the uploaded picture's
// storage id in one call.
#pragma once

#include "contacts/IMActionSheet.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <QByteArray>
#include <QPointer>

#include <memory>

class GroupDetail;
namespace vendor {
struct MediaResult;
}

class GroupNameViewController final : public ui::ViewController {
    Q_OBJECT
public:
    static inline const QString kFaceImageNameFormat = QStringLiteral("group_%@_faceimage_%f");
    static inline const QString kUploadNameFormat = QStringLiteral("faceimage.%@");
    static constexpr double kJpegQuality = 0.75;

    GroupNameViewController(const QString &groupId, std::shared_ptr<GroupDetail> groupDetail,
        QObject *parent = nullptr);
    ~GroupNameViewController() override;

    [[nodiscard]] QString im_group_id() const { return _imGroupId; }
    [[nodiscard]] const std::shared_ptr<GroupDetail> &groupDetail() const { return _groupDetail; }
    [[nodiscard]] qint64 storage_id() const { return _storageId; }
    [[nodiscard]] ui::ImageView *faceImageView() const { return _faceImageView; }
    [[nodiscard]] ui::Label *tipLable() const { return _tipLable; }
    [[nodiscard]] ui::TextField *nameTextField() const { return _nameTextField; }
    // Only for the owner.
    [[nodiscard]] ui::Button *saveBtn() const { return _saveBtn; }
    [[nodiscard]] IMActionSheet *actionSheet() const { return _actionSheet; }
    // The signed-in IM user is the owner the detail records.
    [[nodiscard]] bool isOwner() const;
    [[nodiscard]] bool isUploading() const { return _uploadsRunning > 0; }

    void textFieldChanged();
    void faceImagePressed();
    void uploadFile(const QByteArray &data, const QString &extension);
    void setGRoupFaceImageUrl(const ui::Image &image);
    void saveAction();
    void backAction();
    // The picker's answer: a still is sent as JPEG; anything else is dropped.
    void didFinishPicking(const vendor::MediaResult &result);

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // A name is always needed, and nothing is saved while an upload runs (it would send the
    // storage id of before); otherwise a new picture or a changed name enables saving.
    [[nodiscard]] bool canSave() const;
    void updateSaveButton();
    void pickFrom(bool camera);

    QString _imGroupId;
    std::shared_ptr<GroupDetail> _groupDetail;
    qint64 _storageId = 0;
    int _uploadsRunning = 0;
    QPointer<ui::ImageView> _faceImageView;
    QPointer<ui::Label> _tipLable;
    QPointer<ui::TextField> _nameTextField;
    QPointer<ui::Button> _saveBtn;
    QPointer<IMActionSheet> _actionSheet;
};
