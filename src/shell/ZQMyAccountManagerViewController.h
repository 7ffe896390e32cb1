// "我的客户经理": the platform's contact person for the institution (photo, name, role line,
// introduction) with a call, an evaluation page and a recommendation page. For an ordinary
// account the card is dimmed and a notice offers customer service and the member centre.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>

class ZQMyAccountManagerViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("我的客户经理");
    static inline const QString kLevelText = QStringLiteral("客户经理");
    static inline const QString kContactTitle = QStringLiteral("立即联系");
    static inline const QString kCommentTitle = QStringLiteral("评价Ta");
    static inline const QString kShareTitle = QStringLiteral("推荐客户");
    static inline const QString kServiceTitle = QStringLiteral("拨打咨询电话");
    static inline const QString kVipTitle = QStringLiteral("查看会员特权");
    static inline const QString kCommentPageTitle = QStringLiteral("评价客户经理");
    static inline const QString kDefaultAdviser = QStringLiteral("小欧");
    static inline const QString kDefaultIntroduction = QStringLiteral(
        "欢迎入驻Orbilo！帮助您熟悉我们的产品，学习线上招生教学，玩转互联网教育，是我的使命与目标。"
        "欢迎您有疑问时联系我，24小时为您开机。");
    static inline const QString kTipFirstLine
        = QStringLiteral("客户经理服务是Orbilo会员的专享特权！");
    static inline const QString kTipCallPrefix = QStringLiteral("拨打");
    static inline const QString kTipCallSuffix
        = QStringLiteral("或前往会员中心即可了解会员权益详情！");
    static inline const QString kEvaluatePath = QStringLiteral("/mobileapp/main.html#/evaluate");
    static inline const QString kRecommendPath = QStringLiteral("/mobileapp/main.html#/recommend");
    static inline const QString kVipCenterPath = QStringLiteral("/mobilevip/main.html");
    static inline const QString kNoticeColor = QStringLiteral("#fff3df");
    // Deployment setting (DeployConfig): the host of the institution web site these pages sit
    // on, reached over https whatever server environment the app uses.
    static constexpr const char *kSiteHostKey = "hostAccountManagerSite";

    // "https://" and the configured host; empty when the setting is missing or not a host.
    static QString siteBaseUrl();
    // The customer-service number in groups of four, three and three digits joined by
    // full-width hyphens.
    static QString groupedServiceNumber(const QString &digits);

    explicit ZQMyAccountManagerViewController(QObject *parent = nullptr);

    // 0 member card, 1 ordinary account (dim and notice); read once when the screen loads.
    quint64 style() const { return _style; }
    void setStyle(quint64 style) { _style = style; }
    QString mobile() const { return _mobile; }

    ui::ImageView *avatarImgView() const { return _avatarImgView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *levelLabel() const { return _levelLabel; }
    ui::Label *infoLabel() const { return _infoLabel; }
    ui::Button *contactBtn() const { return _contactBtn; }
    ui::Button *commentBtn() const { return _commentBtn; }
    ui::Button *shareBtn() const { return _shareBtn; }
    ui::View *maskBgView() const { return _maskBgView; }
    ui::View *maskView() const { return _maskView; }
    ui::Label *tipLabel() const { return _tipLabel; }
    ui::Button *serviceBtn() const { return _serviceBtn; }
    ui::Button *vipBtn() const { return _vipBtn; }

    void requestServer();
    void layoutVipConstraints();
    void layoutNormalConstraints();
    void contactBtnPressed();
    void commentBtnPressed();
    void shareBtnPressed();
    void callService();
    void vipCenter();

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    ui::Button *makeOutlinedButton(
        const QString &title, const ui::Color &background, ui::View *parent);
    void pushWebPage(const QString &title, const QString &path);

    quint64 _style = 0;
    QString _mobile;
    QPointer<ui::ImageView> _avatarImgView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _levelLabel;
    QPointer<ui::Label> _infoLabel;
    QPointer<ui::Button> _contactBtn;
    QPointer<ui::Button> _commentBtn;
    QPointer<ui::Button> _shareBtn;
    QPointer<ui::View> _maskBgView;
    QPointer<ui::View> _maskView;
    QPointer<ui::Label> _tipLabel;
    QPointer<ui::Button> _serviceBtn;
    QPointer<ui::Button> _vipBtn;
};
