// The institution-management screen: the menu of what describes the institution on the
// platform (base information, certification, teachers, phones, message settings, SMS centre)
// and the bar of its public home page's preview, QR card and share.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

class ZQPerson;

class HomePageManagerViewController final : public BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("机构管理");
    static inline const QString kBaseInfoText = QStringLiteral("基础信息设置");
    static inline const QString kCertificationName = QStringLiteral("机构认证");
    static inline const QString kTeachersName = QStringLiteral("老师管理");
    // The reviews' own row: the home grid's red dot of new reviews leads here.
    static inline const QString kCommentsName = QStringLiteral("评价管理");
    static inline const QString kServicePhoneName = QStringLiteral("机构客服电话");
    static inline const QString kMessageSettingName = QStringLiteral("消息设置");
    static inline const QString kMessageCenterName = QStringLiteral("短信中心");
    static inline const QString kHomePageTitle = QStringLiteral("机构主页");
    static inline const QString kNoPermissionText
        = QStringLiteral("暂无权限，如需使用请联系机构负责人");
    static constexpr qint64 kTeachersPermission = 11;
    static constexpr double kBottomBarHeight = 54;
    static constexpr double kFirstSectionRowHeight = 70;
    static constexpr double kRowHeight = 45;
    // The bar's buttons: preview, QR card, share.
    enum BottomTag { HomeDetailTag = 100, QRViewTag = 101, ShareHomeTag = 102 };

    // The screens the menu opens, by class name.
    static inline const QString kBaseInfoScreen = QStringLiteral("ZQBaseInfoViewController");
    static inline const QString kCertificationStatusScreen
        = QStringLiteral("CertificationInstitutionViewController");
    static inline const QString kCertificationFormScreen
        = QStringLiteral("CertificateOrganizationViewController");
    static inline const QString kTeachersScreen = QStringLiteral("AllTeacherViewController");
    static inline const QString kServicePhoneScreen
        = QStringLiteral("ZQsetServicPheoneViewController");
    static inline const QString kMessageSettingScreen
        = QStringLiteral("ZQupdateMessageSetViewController");
    static inline const QString kMessageCenterScreen = QStringLiteral("ZQSMSServiceViewController");
    static inline const QString kQRScreen = QStringLiteral("ZQSaveQRCodeViewController");

    explicit HomePageManagerViewController(QObject *parent = nullptr);
    ~HomePageManagerViewController() override;

    // The audit text of a certification state: 0 "认证中", 1 "已认证", 2 "认证失败", else "未认证".
    static QString auditText(qint64 status);

    // The home page's share data ("weixin_friend" with "content", "title", "url", "pic").
    sys::DictionaryPtr dicShareInfo() const { return _dicShareInfo; }
    void setDicShareInfo(const sys::DictionaryPtr &info) { _dicShareInfo = info; }
    qint64 status() const { return _status; }
    qint64 type() const { return _type; }
    ZQPerson *meData() const { return _meData; }
    // The menu: one list of row dictionaries ("name", "icon", "info") per section.
    const QList<QList<sys::DictionaryPtr>> &dataArr() const { return _dataArr; }
    ui::TableView *tableView() const { return _tableView; }
    ui::View *bottomView() const { return _bottomView; }

    void turnToBaseInfo();
    void turnToCerView();
    void turnToTeacherManager();
    // The review list, as the "comment_list" link opens it (reloading at each appearance).
    void turnToCommentList();
    void turnToCallPhone();
    void turnToMessageSetting();
    void turnToMessageCenter();
    void bottomButtonAction(int tag);
    void toHomeDetail();
    void toQRView();
    void shareHome();
    void requestServer();
    // The account data and the certification state, asked for again.
    void refreshFromPlatform();
    void updateDataSoure(const sys::Value &data);
    void updateInfo();
    // Asks for the number of reviews after the account's mark; any lights the review row.
    void requestCommentMark();
    bool hasNewComment() const { return _hasNewComment; }

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    sys::DictionaryPtr baseInfoRow() const;
    void buildBottomView();
    void pushScreen(ui::ViewController *screen);
    // Loaded, in a window and the top of its navigation stack.
    bool isOnShow();
    void setHasNewComment(bool hasNewComment);

    QList<QList<sys::DictionaryPtr>> _dataArr;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _bottomView;
    ZQPerson *_meData = nullptr;
    qint64 _status = 0;
    qint64 _type = 0;
    sys::DictionaryPtr _dicShareInfo;
    ui::IndexPath _selectedIndexPath;
    bool _hasNewComment = false;
};
