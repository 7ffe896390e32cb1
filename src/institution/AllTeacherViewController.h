// The institution's teachers: the full list under "全部老师", where each teacher's home-page
// recommendation is switched within the limit, the QR card shown and the home page shared; and
// the recommended list, in home-page order, under "机构推荐".
#pragma once

#include "institution/AllTeacherListModel.h"

#include "institution/RecommendTeacherViewController.h"

#include "kit/ZQSegmentedControl.h"

#include "framework/BaseViewController.h"
#include "framework/NoDataViewController.h"
#include "framework/QRCodeView.h"

#include "ui/Button.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

class ZQObjectButton;

class AllTeacherViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("AllTeacherViewController");
    static inline const QString kAllSegment = QStringLiteral("全部老师");
    static inline const QString kRecommendSegment = QStringLiteral("机构推荐");
    static inline const QString kRulesTitle = QStringLiteral("推荐规则");
    static inline const QString kRulesFormat = QStringLiteral("%@/mobileapp/recommend.html");
    static inline const QString kInviteTitle = QStringLiteral("邀请老师");
    static inline const QString kLimitFormat = QStringLiteral("最多只能添加%@个推荐老师哦~");
    static inline const QString kQRCodeTip = QStringLiteral("扫一扫上面的二维码，查看主页");
    static inline const QString kShareTitleFormat = QStringLiteral("Orbilo %@");
    static inline const QString kEmptyFirstLine = QStringLiteral("暂无老师");
    static inline const QString kEmptyLoginText = QStringLiteral("马上登录");
    static inline const QString kEmptyLastLine = QStringLiteral("邀请老师吧");
    static constexpr double kRowHeight = 145;
    static constexpr double kInviteButtonHeight = 45;
    // What the navigation and status bars take from the screen's height.
    static constexpr double kBarsHeight = 64;
    static constexpr double kQRCodeFadeSeconds = 0.3;

    explicit AllTeacherViewController(QObject *parent = nullptr);
    ~AllTeacherViewController() override;

    void segmentSelectedChanged(ZQSegmentedControl *sender);
    void headerRefreshing();
    void recommandBtnPressed(ZQObjectButton *sender);
    void qrcodeBtnPressed(ZQObjectButton *sender);
    void shareBtnPressed(ZQObjectButton *sender);
    void gotoRecommendVC();
    void inviteButtonPressed(ui::Button *sender);

    // The three lines of the empty page, the second ending with the web site's host name.
    static QString emptyPageText();

    ui::TableView *tableView() const { return _tableView; }
    ui::Button *inviteButton() const { return _inviteButton; }
    ui::RefreshHeader *refreshHeader() const { return _header; }
    QList<AllTeacherListModelPtr> teacherList() const { return _teacherList; }
    // Each made on first use.
    ZQSegmentedControl *segmentCtrl();
    RecommendTeacherViewController *recommandTeacherVC();
    NoDataViewController *emptyDataVC();
    // The card last shown; null before the first or once it has closed.
    QRCodeView *qrcodeView() const { return _qrcodeView; }

    int numberOfSectionsInTableView(ui::TableView *table) override;
    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showEmptyPage();
    // The recommendation of one teacher changed on the server: only that teacher's flag moves.
    void setRecommended(const AllTeacherListModelPtr &teacher, bool on);

    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _inviteButton;
    // The invite button's distance from the bottom of the screen's view.
    double _inviteBtnConstraint = 0;
    QPointer<ui::RefreshHeader> _header;
    QList<AllTeacherListModelPtr> _teacherList;
    QPointer<ZQSegmentedControl> _segmentCtrl;
    QPointer<RecommendTeacherViewController> _recommandTeacherVC;
    QPointer<QRCodeView> _qrcodeView;
    QPointer<NoDataViewController> _emptyDataVC;
};
