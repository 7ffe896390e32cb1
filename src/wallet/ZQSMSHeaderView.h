// The SMS centre's header: the messages left with the "充值" button and an optional red notice
// tag, and the switch that turns the students' SMS notices on and off (turning them off asks
// first).
#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/View.h"
#include "wallet/ZQSMSServiceInfoModel.h"

#include <QPointer>

#include <functional>

class ZQSMSHeaderView final : public ui::View {
    Q_OBJECT
public:
    static inline const QString kLeftText = QStringLiteral("剩余");
    static inline const QString kUnitText = QStringLiteral("条");
    static inline const QString kPayTitle = QStringLiteral("充值");
    static inline const QString kSwitchText = QStringLiteral("为学生开启短信通知");
    static inline const QString kNoCount = QStringLiteral("0");
    static inline const QString kCloseAlertMessage
        = QStringLiteral("关闭此功能您的学生将无法收到短信提醒");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kConfirmTitle = QStringLiteral("确认");
    static constexpr double kTopHeight = 110;
    static constexpr double kBottomHeight = 60;
    static constexpr double kTipFontSize = 11;

    explicit ZQSMSHeaderView(ui::View *superview = nullptr);

    static double viewHeight() { return 180; }

    ZQSMSServiceInfoModelPtr model() const { return _model; }
    // Stores and redraws; none draws "0", the switch off and no tag.
    void setModel(const ZQSMSServiceInfoModelPtr &model);
    void setPayCallback(std::function<void()> callback) { _payCallback = std::move(callback); }
    void setSwitchCallback(std::function<void(bool)> callback)
    {
        _switchCallback = std::move(callback);
    }

    ui::View *topView() const { return _topView; }
    ui::Label *label1() const { return _label1; }
    ui::Label *smsCountLabel() const { return _smsCountLabel; }
    ui::Label *label2() const { return _label2; }
    ui::Label *tipLabel() const { return _tipLabel; }
    ui::Button *payButton() const { return _payButton; }
    ui::View *bottomView() const { return _bottomView; }
    ui::Label *label3() const { return _label3; }
    ui::Switch *switcher() const { return _switcher; }

    void showCorrectUI();
    void payAction();
    // The switch's value-changed action: on at once, off after the confirmation.
    void switchAction(ui::Switch *sender);

    void layoutSubviews() override;

private:
    ZQSMSServiceInfoModelPtr _model;
    std::function<void()> _payCallback;
    std::function<void(bool)> _switchCallback;
    double _tipWidth = 0;
    QPointer<ui::View> _topView;
    QPointer<ui::Label> _label1;
    QPointer<ui::Label> _smsCountLabel;
    QPointer<ui::Label> _label2;
    QPointer<ui::Label> _tipLabel;
    QPointer<ui::Button> _payButton;
    QPointer<ui::View> _bottomView;
    QPointer<ui::Label> _label3;
    QPointer<ui::Switch> _switcher;
};
