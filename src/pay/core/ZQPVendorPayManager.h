// Hands a payment to a vendor app (WeChat, Alipay, the UnionPay plug-in, Huabai through
// Alipay) and reports its outcome once. A vendor's own answer is only provisional: before any
// outcome of a started vendor is reported, the payment server is asked for the order's state
// ("order/getPurchase"), and an outcome the server has not decided stays pending (kept in the
// pending store, re-queried) instead of being shown as paid or failed.
#pragma once

#include "pay/core/ZQPError.h"
#include "pay/core/ZQPPendingPayments.h"
#include "sys/Model.h"
#include "sys/NotificationCenter.h"
#include "vendor/PayApps.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ZQPVendorPayManager final : public QObject,
                                  public vendor::WeChatApiDelegate,
                                  public vendor::UPPayPluginDelegate {
public:
    // The host posts this with the opened URL (text) as the notification's user info when a
    // vendor app returns; this app does not post it.
    static inline const QString kAppOpenByUrlNotification = QStringLiteral("AppOpenByUrl");
    static inline const QString kDidBecomeActiveNotification
        = QStringLiteral("UIApplicationDidBecomeActiveNotification");

    // Outcomes given to the result block.
    static constexpr qint64 kOutcomePaid = 0;
    static constexpr qint64 kOutcomeCancelled = 1;
    static constexpr qint64 kOutcomeFailed = 2;

    static inline const QString kWeChatMissingReason = QStringLiteral("未安装微信客户端");
    static inline const QString kWeChatUnsupportedReason
        = QStringLiteral("您安装的微信客户端不支持此操作");
    static inline const QString kUnsupportedReason = QStringLiteral("不支持的支付方式");
    static inline const QString kWeChatStartReason = QStringLiteral("微信启动失败");
    static inline const QString kUnionStartReason = QStringLiteral("银联启动失败");
    static inline const QString kWeChatRefusedReason = QStringLiteral("请先安装微信客户端");
    static inline const QString kAlipayNetworkReason = QStringLiteral("网络连接错误");
    static inline const QString kAlipayFailedReason = QStringLiteral("订单支付失败");
    static inline const QString kPayFailedReason = QStringLiteral("支付失败");

    // Outcome (0 paid, 1 cancelled, 2 failed) and the error of a failure, when there is one.
    using PayResult = std::function<void(qint64 status, const std::optional<ZQPError> &error)>;

    // A vendor's outcome as its result tables give it.
    struct VendorOutcome {
        qint64 status = kOutcomeFailed;
        std::optional<ZQPError> error;
    };
    static VendorOutcome weChatOutcome(const vendor::WeChatResponse &response);
    static VendorOutcome unionPayOutcome(const QString &result);
    static VendorOutcome alipayOutcome(const sys::DictionaryPtr &resultDic);
    // Which vendor a return URL belongs to, by its host alone.
    enum class ReturnRoad { None, Alipay, WeChat };
    static ReturnRoad returnRoad(const QUrl &url);

    // Made on first use; registers the app with WeChat (the id and description the host
    // registered, or none) and installs the vendors' server notifier.
    static ZQPVendorPayManager *shareInstance();

    // Whether the action's vendor app can be used; on no, `error` (when given) says why.
    bool checkVendorPayCanUse(qint64 payAction, std::optional<ZQPError> *error);
    // Starts the vendor order (ZQPVendorPayWXModel, ZQPVendorPayAliModel, ZQPVendorPayUPModel
    // or ZQPVendorHuabaiModel) for `orderId`. The presenter shows the UnionPay plug-in and is
    // used during this call only. `result` runs at most once, on the main thread.
    void starVendorPay(const sys::ModelPtr &vendorModel, const QString &orderId,
        vendor::UPPayPresenter *viewController, PayResult result);

    // The vendors' answers.
    void onResp(const vendor::WeChatResponse &response) override;
    void UPPayPluginResult(const QString &result) override;
    void processAlipayCallback(const sys::DictionaryPtr &resultDic);

    // The two observers.
    void vendorPayCallback(const sys::Notification &notification);
    void applicationDidBecomeActive(const sys::Notification &notification);

    // Ends the pending payment: the block once, the UnionPay report for a paid one, the
    // observations and the kept payment cleared.
    void finishVendorPay(qint64 status, const std::optional<ZQPError> &error);

    // The kept payment, for tests and diagnostics.
    [[nodiscard]] bool isPending() const { return bool(_payResult) || !_orderId.isEmpty(); }
    [[nodiscard]] QString orderId() const { return _orderId; }
    [[nodiscard]] sys::ModelPtr vendorModel() const { return _vendorModel; }

private:
    friend class sys::Singleton<ZQPVendorPayManager>;
    ZQPVendorPayManager();
    ~ZQPVendorPayManager() override;

    void observe();
    void stopObserving();
    void startVendor(vendor::UPPayPresenter *viewController);
    // A vendor's outcome is provisional: the server is asked before it is reported.
    void vendorAnswered(quint64 generation, qint64 status, const std::optional<ZQPError> &error);
    // Asks the server for the order's state; with `watch`, again after 2, 4, 8 and 16 s while
    // it is undecided.
    void confirmWithServer(quint64 generation, bool watch);
    // Finishes when the server's answer (with the vendor's outcome, when one came) decides.
    bool decide(const ZQPPendingPayments::Answer &answer);
    void keepPendingRecord();

    PayResult _payResult;
    sys::ModelPtr _vendorModel;
    QString _orderId;
    // Counts starts; an answer that belongs to an earlier start is dropped.
    quint64 _generation = 0;
    // The outcome a vendor gave for the running payment, while the server is still undecided.
    std::optional<qint64> _vendorStatus;
    std::optional<ZQPError> _vendorError;
    bool _observing = false;
    sys::ObserverId _activeObserver = 0;
    sys::ObserverId _urlObserver = 0;
};
