// The 发现 tab's root: a three-column grid of the platform's service entries, filtered by the
// account's permission codes, each opening a screen of another feature by name, an in-app web
// page, the share panel or a store link outside the app.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Value.h"
#include "ui/CollectionView.h"
#include "ui/RefreshView.h"

#include <QPointer>

class DiscoverViewController final : public BaseViewController,
                                     public ui::CollectionViewDataSource,
                                     public ui::CollectionViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("DiscoverViewController");
    static inline const QString kTitle = QStringLiteral("发现");
    static inline const QString kGrabTitle = QStringLiteral("抢生源");
    static inline const QString kNoTeacherFormat
        = QStringLiteral("您当前还没有生效老师，无法抢生源，请登录网站（%@）完成初始任务！");
    static inline const QString kRecommendFlag = QStringLiteral("rst");
    // A store link opens outside the app; said when nothing on the machine could take it.
    static inline const QString kNoBrowserText = QStringLiteral("未找到浏览器，无法打开链接");
    // The deployment setting (DeployConfig) naming the app store's web host: links to it, or
    // to a host under it, open outside the app.
    static constexpr const char *kAppStoreHostSetting = "appStoreHost";
    // Values of an item's "a" parameter.
    static inline const QString kActionUrl = QStringLiteral("url");
    static inline const QString kActionGrabStudent = QStringLiteral("org_grab_student");
    static inline const QString kActionShare = QStringLiteral("share");
    static inline const QString kActionRecommendStudent = QStringLiteral("org_recommend_student");
    static inline const QString kActionSmsCenter = QStringLiteral("org_sms_center");
    static inline const QString kActionCoupon = QStringLiteral("org_coupon");
    static inline const QString kActionReduceCourseTime = QStringLiteral("org_reduce_course_time");
    // Screens of other features the entries open by name.
    static inline const QString kRecommendScreen = QStringLiteral("QMBusinessOrderViewController");
    static inline const QString kGrabScreen = QStringLiteral("StudentResViewController");
    static inline const QString kSmsScreen = QStringLiteral("ZQSMSServiceViewController");
    static inline const QString kConsumeScreen = QStringLiteral("PurchaseViewController");

    explicit DiscoverViewController(QObject *parent = nullptr);
    ~DiscoverViewController() override;

    // The permitted items of every group of `list`, in order; an item without "auth" counts
    // as code 0.
    static sys::ArrayPtr remakeArrayByAuth(const sys::Value &list);
    // Whether a link goes to the system instead of the in-app web page: https to the store
    // host or a host under it.
    static bool isAppStoreLink(const QUrl &url);

    const sys::ArrayPtr &discoverList() const { return _discoverList; }
    qint64 recommentStudentIndex() const { return _recommentStudentIndex; }
    ui::CollectionView *collectionView();
    ui::RefreshHeader *refreshHeader() const { return _header; }

    void headerRefreshing();
    // Asks whether the account may grab students, then opens the grab page or says why not.
    Q_INVOKABLE void studentResourceAction();
    void studentRecommendingNotifation(const sys::Value &userInfo);

    int numberOfItemsInSection(ui::CollectionView *, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *, const ui::IndexPath &ip) override;
    ui::Size sizeForItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;
    double minimumLineSpacingForSectionAtIndex(ui::CollectionView *, int) override { return 0; }
    double minimumInteritemSpacingForSectionAtIndex(ui::CollectionView *, int) override
    {
        return 0;
    }
    void didSelectItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void push(ui::ViewController *screen);
    void pushScreen(const QString &className);
    void openWebPage(const QString &url);
    void openUrlParameter(const QString &value);
    void share(const sys::DictionaryPtr &params);

    sys::ArrayPtr _discoverList;
    qint64 _recommentStudentIndex = 0;
    ui::CollectionView *_collectionView = nullptr;
    QPointer<ui::RefreshHeader> _header;
};
