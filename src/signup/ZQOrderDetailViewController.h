// The order detail ("订单详情") of one order-info order: its status bar, the order and student
// blocks with the remark and message bubbles, the chat and call-back of the student, and the
// refund (the server's pre-check, a confirmation, the pay password, the refund, a reload).
#pragma once

#include "api/ZQOrderModel.h"
#include "framework/BaseViewController.h"
#include "framework/CusAlertView.h"
#include "framework/TextPopTipView.h"
#include "signup/ZQOrderInfoView.h"
#include "signup/ZQorderStudentInfoView.h"
#include "sys/Decimal.h"
#include "sys/Error.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <QPointer>

#include <functional>
#include <optional>

class ZQOrderDetailViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQOrderDetailViewController");
    static inline const QString kTitle = QStringLiteral("订单详情");
    static inline const QString kNoRefundText
        = QStringLiteral("该订单对应课程老师设置为报名后不可退");
    static inline const QString kRefundNoticeTitle = QStringLiteral("退款说明");
    static inline const QString kPendingConfirmText
        = QStringLiteral("该订单有课消确认中的课时，请等待课时确认完成后再发起退款");
    static inline const QString kRefundNoticeFormat
        = QStringLiteral("您选择将学生%@的%.2f元课程费退还，并同时将其移出课程");
    static inline const QString kSetPasswordTitle = QStringLiteral("请先设置支付密码");
    static inline const QString kPasswordTitle = QStringLiteral("请输入支付密码");
    // The refund failed and the order could not be asked whether it went through.
    static inline const QString kRefundOutcomeUnknown
        = QStringLiteral("网络异常，退款结果请以订单状态为准");
    // The withdrawal rule that allows no refund.
    static constexpr qint64 kNoRefundRule = 100;
    static constexpr qint64 kStudentRole = 2;
    static constexpr double kBubbleWidth = 150;
    static constexpr double kBubbleBoxWidth = 180;
    // Screens up to this height open the bubbles above their buttons.
    static constexpr double kShortScreenHeight = 500;

    explicit ZQOrderDetailViewController(QObject *parent = nullptr);
    ~ZQOrderDetailViewController() override;

    ZQOrderModelPtr model() const { return _model; }
    void setModel(const ZQOrderModelPtr &model) { _model = model; }
    sys::DictionaryPtr result() const { return _result; }
    qint64 orderStutas() const { return _orderStutas; }
    qint64 courseRule() const { return _courseRule; }
    QString remark() const { return _remark; }
    QString stuMessage() const { return _stuMessage; }
    bool isHavePwd() const { return _isHavePwd; }
    // The refund the server offers; none when it could not be read (nothing is refunded then).
    std::optional<sys::Decimal> balance() const { return _balance; }

    ui::ScrollView *scrollView() const { return _scrollView; }
    ui::Button *statusBtn();
    ui::Button *playBtn();
    ZQOrderInfoView *orderInfoView();
    ZQorderStudentInfoView *studentInfoView();
    // The bubbles shown last (each tap makes a new one).
    TextPopTipView *remakePopView() const { return _remakePopView; }
    TextPopTipView *stuMessagePopView() const { return _stuMessagePopView; }
    // The pay-password box while it shows.
    CusAlertView *passwordAlert() const { return _passwordAlert; }

    void requestServer();
    // After a failed refund: the order's state decides between the refunded order and
    // `failure`'s reason (the refund may have gone through before its answer was lost).
    void confirmRefund(const QString &failure);
    // Loads the order again and shows it; `done` hears the failure, if any, while the screen
    // lives.
    void loadDetail(std::function<void(const sys::Error *error)> done);
    void updateServerDataInfo();
    void updateBtnStatus();
    void playBtnAction();
    void havePendingConfirmNotice();
    void tuiKuanNotice();
    void gtoTuiKuan();
    void requestTui();
    void sendMessageAction(ui::Button *sender);
    void callPhoneAction(ui::Button *sender);
    void orderRemakeShow(ui::Button *sender);
    void studentRemakeShow(ui::Button *sender);

    // The bubble's pointer direction on a screen of that height: 2 (above) up to 500 points,
    // else 1 (below).
    static int bubbleDirection(double screenHeight);
    // The confirmation's text for a name (none leaves it out) and an amount.
    static QString refundNoticeText(const QString &studentName, const sys::Decimal &amount);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    qint64 purchaseNumber() const;
    TextPopTipView *makeBubble(const QString &text);
    void showBubble(QPointer<TextPopTipView> &slot, const QString &text, ui::Button *sender);
    void sendPayPassword(const QString &password);

    ZQOrderModelPtr _model;
    sys::DictionaryPtr _result;
    qint64 _orderStutas = 0;
    qint64 _courseRule = 0;
    QString _remark;
    QString _stuMessage;
    bool _isHavePwd = false;
    std::optional<sys::Decimal> _balance;
    QPointer<ui::ScrollView> _scrollView;
    QPointer<ui::Button> _statusBtn;
    QPointer<ui::Button> _playBtn;
    QPointer<ZQOrderInfoView> _orderInfoView;
    QPointer<ZQorderStudentInfoView> _studentInfoView;
    QPointer<TextPopTipView> _remakePopView;
    QPointer<TextPopTipView> _stuMessagePopView;
    QPointer<CusAlertView> _passwordAlert;
};
