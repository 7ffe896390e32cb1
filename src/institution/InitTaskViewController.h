// The "初始任务" screen: a new institution's starting tasks (logo, one-line introduction, tags,
// invited teachers), each done or open; the first three are saved together, teachers are
// invited one at a time.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/CusAlertView.h"
#include "sys/Error.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <QPointer>

class InitTaskTableViewHelper;
class ZQHTTPClient;
namespace ui {
class Button;
}

class InitTaskViewController final : public BaseViewController, public ui::GestureDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("初始任务");
    static inline const QString kSaveTitle = QStringLiteral("保存");
    static inline const QString kLoadingText = QStringLiteral("努力加载中");
    static inline const QString kLogoFailedText = QStringLiteral("保存机构LOGO失败");
    static inline const QString kSavedText = QStringLiteral("保存机构信息成功");
    static inline const QString kInviteAlertTitle = QStringLiteral("邀请老师");
    static inline const QString kNoNameText = QStringLiteral("请输入老师真实姓名");
    static inline const QString kNoPhoneText = QStringLiteral("请输入老师的手机号");
    static inline const QString kInvitedText = QStringLiteral("邀请老师成功");
    static inline const QString kNoLogoStorageId = QStringLiteral("0");
    // The picked logo is redrawn at this side before it is sent.
    static constexpr double kLogoSide = 150;

    explicit InitTaskViewController(QObject *parent = nullptr);
    ~InitTaskViewController() override;

    ui::TableView *tableView() const { return _tableView; }
    InitTaskTableViewHelper *tableViewHelper() const { return _tableViewHelper; }
    // The table's distance from the bottom of the view: the keyboard's height while it is up.
    double bottomConstant() const { return _bottomConstant; }
    void setBottomConstant(double constant);
    CusAlertView *inviteAlertView() const { return _inviteAlertView; }

    void getServiceData();
    void hiddenKeyboard();
    void didSelectedCellAtIndexPath(const ui::IndexPath &indexPath);
    // The picker's edited picture: kept as the logo to send, in a file of its own.
    void imagePickerControllerDidFinishPickingImage(const ui::Image &image);
    void saveEditInfo();
    // `logoFailed`: a picked logo could not be stored, so the screen stays after the texts.
    void postEditInfoToServerWithLogoStorageId(const QString &storageId, bool logoFailed = false);
    void popInviteTeacherByType(int type);
    void inviteTeacher(ui::Button *sender);

    bool shouldReceiveTouch(ui::GestureRecognizer *recognizer, const ui::Touch &touch) override;
    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void uploadLogo(const QString &path);
    void removeLogoFile();

    QPointer<ui::TableView> _tableView;
    InitTaskTableViewHelper *_tableViewHelper = nullptr;
    QPointer<CusAlertView> _inviteAlertView;
    ZQHTTPClient *_uploadClient = nullptr;
    double _bottomConstant = 0;
};
