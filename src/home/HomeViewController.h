// The 首页 tab's root: the banner carousel, three figures, the new-lead message, the broadcast
// ticker and the module grid gated by permission codes, with the failed-audit bar above them,
// the "+" menu and the home-page button in the navigation bar.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/CusAlertView.h"
#include "framework/ZQPopoverView.h"
#include "home/BannerView.h"
#include "home/FocusesCollectionViewCell.h"
#include "kit/ZQPayPasswordView.h"
#include "sys/Value.h"
#include "ui/CollectionView.h"

#include <QPointer>

class CollCell;
class HomeViewModel;
namespace ui {
class Button;
}

// Acts as data source and delegate of its own collection view and as delegate of the banner and
// ticker views, so their taps come back to this object. A tap becomes a screen by one route: a
// handler picks or builds the screen and push() puts it on the navigation stack. Several handlers
// read _homeViewModel without a null test, so it has to be set before taps can arrive.
class HomeViewController final : public BaseViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate,
                                 public BannerViewDelegate,
                                 public FocusesCollectionViewCellDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("HomeViewController");
    static inline const QString kProfileResource = QStringLiteral("Home");
    static inline const QString kBannerCellIdentifier = QStringLiteral("bannerCollectionCell");
    static inline const QString kNoPermission
        = QStringLiteral("暂无权限，如需使用请联系机构负责人");
    // %@ is not a marker that QString::arg() knows, as it looks for %1 to %99; the count has to go
    // in by replacing the text %@ itself.
    static inline const QString kNewLeadsFormat = QStringLiteral("收到%@个新生源");
    static inline const QString kOrderCaption = QStringLiteral("订单管理");
    static inline const QString kManageCaption = QStringLiteral("机构管理");
    static inline const QString kStatusText
        = QStringLiteral("你的认证资料审核失败了哦~快来看看吧！");
    static inline const QString kShareMenuTitle = QStringLiteral("推广主页");
    static inline const QString kScanMenuTitle = QStringLiteral("扫一扫");
    static inline const QString kAddLabel = QStringLiteral("加号");
    static inline const QString kHomePageLabel = QStringLiteral("机构主页");
    static inline const QString kBannerLabel = QStringLiteral("banner");
    static inline const QString kPasswordTitle = QStringLiteral("请输入支付密码");
    static inline const QString kSetPasswordTitle = QStringLiteral("请先设置支付密码");
    // The standard defaults flag of the platform-change notice.
    static inline const QString kOfflineNoticeShowKey = QStringLiteral("offlineNoticeShow");
    // Asked for directly in bannerView(), while grid and figure taps are checked against their
    // profile row.
    static constexpr qint64 kBannerPermission = 7;
    static constexpr double kBannerHeight = 140;
    static constexpr double kFigureHeight = 78;
    static constexpr double kStatusHeight = 32;
    // Screens the grid, the figures and the bars open by class name.
    static inline const QString kManageScreen = QStringLiteral("HomePageManagerViewController");
    static inline const QString kCourseScreen = QStringLiteral("CourseTableViewController");
    static inline const QString kOrderScreen = QStringLiteral("OrderViewController");
    static inline const QString kSignUpScreen = QStringLiteral("SignUpAndChargeVC");
    static inline const QString kDataSummaryScreen = QStringLiteral("ZQDataSummaryViewController");
    static inline const QString kWalletScreen = QStringLiteral("WalletManageViewController");
    static inline const QString kVisitorScreen = QStringLiteral("VisitorListViewController");
    static inline const QString kCertificationScreen
        = QStringLiteral("CertificateOrganizationViewController");
    static inline const QString kBaseInfoScreen = QStringLiteral("BaseInfoViewController");
    static inline const QString kCreatePromptScreen
        = QStringLiteral("RegisterSuccessViewController");

    // The values are the section numbers of the index paths, counted from 0: figures are 1 and
    // modules 4. didSelectItemAtIndexPath() compares against them, so moving an enumerator changes
    // which taps are checked and where they lead.
    enum Section {
        kBannerSection,
        kFigureSection,
        kLeadSection,
        kBroadcastSection,
        kModuleSection
    };

    explicit HomeViewController(QObject *parent = nullptr);
    ~HomeViewController() override;

    bool shouldHiddenNavigationBar() const override { return false; }

    // The bundle's "Home" list, read once.
    const sys::ArrayPtr &profiles();
    HomeViewModel *homeViewModel() const { return _homeViewModel; }
    BannerView *bannerView() const { return _bannerView; }
    ui::CollectionView *collectionView() const { return _collectionView; }
    ZQPopoverView *popView() const { return _popView; }
    ui::View *statusView() const { return _statusView; }
    bool hasOrder() const { return _hasOrder; }
    bool hasComment() const { return _hasComment; }
    void setHasComment(bool hasComment);
    qint64 commentCount() const { return _commentCount; }
    CusAlertView *passwordAlert() const { return _passwordAlert; }

    // Loading.
    void updateData();
    void updateFrequencyData();
    void requestCommentRed();
    void bindViewData();
    void updateBannerViewData();
    void setStatusViewHide(bool hide);

    // Navigation.
    void homeManageAction(CollCell *cell);
    void coursePageAction();
    // The cell may be null; only a given cell has its red mark taken off.
    void orderAction(CollCell *cell);
    void signUpAndChargeAction();
    void toDataSummary();
    // Leads to the wallet only after the pay password has been accepted; when none is set, it
    // offers to set one instead.
    void moneyAction();
    void showVisitorList();
    void statusViewPressed();
    // With a null sender the menu is anchored to _addButton.
    void navAddAction(ui::Button *sender);
    void navHomepageAction(ui::Button *sender);
    void gotoScanViewController();
    void shareHome();
    // No control of the screen sends it: the data overview is reached by other routes.
    void showBaseInfoAction();

    void itemRedNotification();
    void CommentRedNotification();

    // Collection view.
    int numberOfSectionsInCollectionView(ui::CollectionView *) override;
    int numberOfItemsInSection(ui::CollectionView *, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *, const ui::IndexPath &ip) override;
    ui::Size sizeForItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(
        ui::CollectionView *, int section) override;
    // With both spacings at 0, gaps can come only from the section insets and the item sizes:
    // three items of 125 fill a row of 375 exactly.
    double minimumLineSpacingForSectionAtIndex(ui::CollectionView *, int) override { return 0; }
    double minimumInteritemSpacingForSectionAtIndex(ui::CollectionView *, int) override
    {
        return 0;
    }
    bool shouldHighlightItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;
    void didSelectItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;

    void bannerView(BannerView *bannerView, const BannerItem &data) override;
    void homeFocusesViewCell(FocusesCollectionViewCell *cell, const HomeFocusItem &model) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The entry picks a block of the profile list, which in the tap handler is 1 for the figures
    // and 4 for the modules; the row picks the item inside it.
    sys::DictionaryPtr profileRow(int entry, int row);
    int profileRowCount(int entry);
    qint64 figureCount(int row) const;
    // Static, so it has no access to this screen's own state. The tap handler passes the result of
    // profileRow() straight in, without a null test of its own.
    static bool isAuthorized(const sys::DictionaryPtr &row);
    void showNoPermission();
    // Takes charge of the screen: with no navigation controller it is deleted, so callers must not
    // keep the pointer for later use.
    void push(ui::ViewController *screen);
    void pushScreen(const QString &className);
    // Banner pages are opened with sharing enabled, ticker pages without it.
    void openWebPage(const QString &url, bool enableShare);
    void setTitleFromLogin();
    void makeBannerView();
    void checkOfflineNotice();
    void sendPayPassword(const QString &password);
    ZQPopoverView *makePopView();
    ui::View *makeStatusView();

    sys::ArrayPtr _profiles;
    // Kept apart from the pointer because a null _profiles alone cannot tell a list not yet read
    // from a read that gave nothing.
    bool _profilesLoaded = false;
    HomeViewModel *_homeViewModel = nullptr;
    QPointer<BannerView> _bannerView;
    ui::CollectionView *_collectionView = nullptr;
    // Made at the first tap on the add button and then reused. The pointer turns null if the menu
    // is destroyed, and the next tap makes a new one.
    QPointer<ZQPopoverView> _popView;
    ui::View *_statusView = nullptr;
    ui::Button *_addButton = nullptr;
    ui::Button *_homePageButton = nullptr;
    // Null once the alert is destroyed, in which case sendPayPassword() pushes the wallet at once
    // instead of waiting for a dismissal.
    QPointer<CusAlertView> _passwordAlert;
    // Weak because the server's answer may come after the field was destroyed; it is tested before
    // the digits are wiped.
    QPointer<ZQPayPasswordView> _passwordView;
    bool _hasOrder = false;
    qint64 _commentCount = 0;
    bool _hasComment = false;
};
