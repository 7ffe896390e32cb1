// The root screen of the 我 tab: the institution's banner, the daily sign-in row with the
// points total, the rows to the schedule, the operations college, the QR code, the customer
// manager, customer service, feedback and settings, and the feedback QQ group under them.
#pragma once

#include "api/ZQPerson.h"
#include "framework/BaseViewController.h"
#include "shell/SignInSuccessView.h"
#include "shell/ZQMyProfileHeadView.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class ZQBaseTableViewCell;

class MeProfileViewController final : public BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kSignInTitle = QStringLiteral("签到领积分");
    static inline const QString kSignedInTitle = QStringLiteral("已签到");
    static inline const QString kIntegralFormat = QStringLiteral("已获得%@积分");
    static inline const QString kSignInLabel = QStringLiteral("签到");
    static inline const QString kSignInSuccessText = QStringLiteral("签到成功");
    static inline const QString kSignInPoints = QStringLiteral("1");
    static inline const QString kScheduleTitle = QStringLiteral("我的课表");
    static inline const QString kCollegeTitle = QStringLiteral("运营大讲堂");
    static inline const QString kQRTitle = QStringLiteral("二维码");
    static inline const QString kManagerTitle = QStringLiteral("我的客户经理");
    static inline const QString kConsultTitle = QStringLiteral("咨询客服");
    static inline const QString kFeedBackTitle = QStringLiteral("问题与建议");
    static inline const QString kSettingTitle = QStringLiteral("设置");
    static inline const QString kHomePageTitle = QStringLiteral("机构主页");
    static inline const QString kNoPermissionText
        = QStringLiteral("暂无权限，如需使用请联系机构负责人");
    static inline const QString kQQGroupPrefix = QStringLiteral("用户反馈QQ群：");
    static inline const QString kCollegePath
        = QStringLiteral("/tcenter/obx_college/index?source=obx_college");
    static inline const QString kNewBadgeText = QStringLiteral("New");
    static inline const QString kNewBadgeVersion = QStringLiteral("2.0.6");
    static inline const QString kSignInImage = QStringLiteral("ic_spentclasstime.png");
    static inline const QString kQRImage = QStringLiteral("ic_qrode.png");
    static inline const QString kMyIntegralKeyPath = QStringLiteral("myIntegral");
    static inline const QString kIntegralScreen = QStringLiteral("IntegralViewController");
    static constexpr qint64 kSchedulePermission = 13;
    static constexpr int kNewBadgeTag = 111;
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 1;
    static constexpr double kFooterHeight = 12;
    // Deployment settings (DeployConfig): the platform's customer-service number (digits only)
    // and the feedback QQ group.
    static constexpr const char *kCustomerServiceNumberKey = "customerServiceNumber";
    static constexpr const char *kFeedbackQQGroupKey = "feedbackQQGroup";

    static QString customerServiceNumber();
    static QString feedbackQQGroup();

    // Installs the screens of the 我 tab (this page, the customer manager card, feedback) as
    // the makers of their class names.
    static void installScreenFactories();

    // A web page screen with the title (none when null), the address and the bottom share
    // button; the screens of this tab open their pages through it.
    static ui::ViewController *makeWebPage(
        const QString &title, const QString &urlPath, bool showButtomShareBtn = false);

    // The cached hot line of the platform's customer-service contact card, which the contacts
    // feature keeps; until it installs its reader the fixed platform number is dialled.
    using KefuMobileSource = std::function<QString()>;
    static void setKefuMobileSource(KefuMobileSource source);

    explicit MeProfileViewController(QObject *parent = nullptr);
    ~MeProfileViewController() override;

    bool shouldHiddenNavigationBar() const override { return true; }

    ZQPerson *meData() const { return _meData; }
    QString myIntegral() const { return _myIntegral; }
    // Restyles the visible sign-in row once the page observes the value.
    void setMyIntegral(const QString &integral);
    ZQMyProfileHeadView *headView() const { return _headView; }
    ui::TableView *tableView() const { return _tableView; }
    const QList<QStringList> &profiles();

    // Signed in today: the account's stored day is today's "yyyy-MM-dd".
    static bool isSignIn();
    void setSignCellStyle(ZQBaseTableViewCell *cell);
    void observeValueForKeyPath(const QString &keyPath);
    // Signs in for today's point; once signed in, the row opens the points with their history.
    void toSignIn();
    // "我的积分": the points total and every change to it.
    void toMyIntegral();
    // The popup of the latest successful sign-in while it lives.
    SignInSuccessView *signInPopup() const { return _signInPopup; }

    void toHomePage();
    void toManagerSchedule();
    void toCollege();
    void browseQR();
    void toMyAccountManager();
    void toConsult();
    void toFeedBack();
    void toSetting();

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(
        ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(ui::TableView *tableView, int section) override;
    double heightForFooterInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshAccountData();
    void pushScreen(ui::ViewController *screen);
    QString dataString(const QString &key);
    void showNewBadge(ZQBaseTableViewCell *cell);

    QPointer<ZQPerson> _meData;
    QString _myIntegral;
    bool _observingIntegral = false;
    QPointer<ZQMyProfileHeadView> _headView;
    QPointer<ui::TableView> _tableView;
    QList<QStringList> _profiles;
    QPointer<SignInSuccessView> _signInPopup;
};
