// The vendor payment apps the payment module hands an order to: WeChat (its pay request and
// return URL; the desktop stand-in is the WeChat part of DesktopShareKit), the Alipay service
// and the UnionPay plug-in. On the desktop each shows a confirmation window of its own while
// the app is inactive; confirming tells the payment server through the installed notifier,
// playing the vendor's server, and only an accepted notice counts as the vendor's success.
#pragma once

#include "sys/Value.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace vendor {

// ---- WeChat --------------------------------------------------------------------------------

struct WeChatPayRequest {
    QString partnerId;
    QString prepayId;
    QString package;
    QString nonceStr;
    quint32 timeStamp = 0;
    QString sign;
    // Not part of WeChat's own request (WeChat learns the amount from its prepay order): what
    // the desktop stand-in's window shows; empty when the order gave none.
    QString amount;
};

// errCode: 0 success, -1 failure (errStr says why), -2 cancelled by the user.
struct WeChatResponse {
    int errCode = 0;
    QString errStr;
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onResp(const WeChatResponse &response) = 0;
};

class WeChatApi {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kErrorCommon = -1;
    static constexpr int kErrorUserCancel = -2;

    virtual ~WeChatApi() = default;
    // The installed fake, else the desktop share kit's WeChat part; null when the share kit in
    // place has no WeChat (then WeChat counts as missing).
    static WeChatApi *shared();
    // Tests: a fake in place of the share kit's WeChat part; null puts it back.
    static void setShared(std::unique_ptr<WeChatApi> api);

    virtual bool registerApp(const QString &appId, const QString &description) = 0;
    virtual bool isWXAppInstalled() const = 0;
    virtual bool isWXAppSupportApi() const = 0;
    // True when WeChat was opened with the request.
    virtual bool sendReq(const WeChatPayRequest &request) = 0;
    // A URL on the registered app id's scheme: the pay answer goes to the delegate (none: it
    // is consumed without an answer). False for any other URL.
    virtual bool handleOpenURL(const QUrl &url, WeChatApiDelegate *delegate) = 0;
};

// ---- Alipay --------------------------------------------------------------------------------

class AlipayService {
public:
    // The result dictionary holds "resultStatus" (9000 paid, 6001 cancelled, 6002 network,
    // 4000 failed) and "memo".
    using Callback = std::function<void(const sys::DictionaryPtr &result)>;

    static inline const QString kResultStatusKey = QStringLiteral("resultStatus");
    static inline const QString kMemoKey = QStringLiteral("memo");

    virtual ~AlipayService() = default;
    static AlipayService &defaultService();
    static void setShared(std::unique_ptr<AlipayService> service);

    // The callback runs at most once, on the main thread, unless `context` is gone.
    virtual void payOrder(
        const QString &orderString, const QString &scheme, QObject *context, Callback callback)
        = 0;
    // A URL by which Alipay returned ("<scheme>://safepay/?..."): its result goes to the
    // callback.
    virtual void processOrderWithPaymentResult(const QUrl &url, QObject *context, Callback callback)
        = 0;
};

// ---- UnionPay ------------------------------------------------------------------------------

// Where the plug-in shows itself: the screen that starts it implements this, so the payment
// core holds no view.
class UPPayPresenter {
public:
    virtual ~UPPayPresenter() = default;
    virtual QWidget *presentingWidget() const = 0;
};

class UPPayPluginDelegate {
public:
    virtual ~UPPayPluginDelegate() = default;
    // "success", "fail" or "cancel".
    virtual void UPPayPluginResult(const QString &result) = 0;
};

class UPPayPlugin {
public:
    virtual ~UPPayPlugin() = default;
    static UPPayPlugin &shared();
    static void setShared(std::unique_ptr<UPPayPlugin> plugin);

    // False when the plug-in cannot start (no tn, no presenter); else the result reaches the
    // delegate later, once, unless `context` is gone by then. The presenter is used during the
    // call only. `amount` is what the desktop stand-in shows, as the real plug-in shows the
    // amount it learns from the tn's order (empty: none).
    virtual bool startPay(const QString &tn, const QString &mode, UPPayPresenter *presenter,
        UPPayPluginDelegate *delegate, QObject *context, const QString &amount)
        = 0;
};

// ---- Desktop support -----------------------------------------------------------------------

enum class PayAppVendor { WeChat, Alipay, UnionPay };

// Whether a vendor's app (or plug-in) counts as installed: a setting of the standard
// defaults, installed unless set otherwise.
bool isPayAppInstalled(PayAppVendor vendor);
void setPayAppInstalled(PayAppVendor vendor, bool installed);

// What the payment server said to a vendor's notice.
enum class PayNoticeAnswer { Accepted, Refused, Unreachable };

// Tells the payment server that the vendor order `vendorNo` was paid (or failed). Installed by
// the payment module, which can sign its requests; without one every notice is Unreachable.
using PayNotifier = std::function<void(const QString &vendorNo, bool paid, QObject *context,
    std::function<void(PayNoticeAnswer)> answer)>;
void setPayNotifier(PayNotifier notifier);
// Sends through the installed notifier (Unreachable at once without one).
void notifyPayServer(const QString &vendorNo, bool paid, QObject *context,
    std::function<void(PayNoticeAnswer)> answer);

// What a confirmation window shows.
struct PayPrompt {
    PayAppVendor vendor = PayAppVendor::Alipay;
    QString orderNo;
    QString amount;  // as the vendor order gives it; empty when it carries none
    QWidget *parent = nullptr;
};

// Asks the user to confirm a vendor payment; `answer` runs once with true (confirm) or false.
using PayConfirm
    = std::function<void(const PayPrompt &prompt, QObject *context, std::function<void(bool)>)>;
// The desktop's confirmation window unless replaced (tests script the answer).
void setPayConfirm(PayConfirm confirm);
void confirmPayment(const PayPrompt &prompt, QObject *context, std::function<void(bool)> answer);

// The confirm-then-notify road the desktop stand-ins share: the answer is Accepted only when the
// user confirmed and the server accepted the notice; `cancelled` is true when the user
// declined (no notice is sent then).
void runDesktopPayment(const PayPrompt &prompt, const QString &vendorNo, QObject *context,
    std::function<void(bool cancelled, PayNoticeAnswer answer)> done);

class DesktopAlipayService final : public AlipayService {
public:
    void payOrder(const QString &orderString, const QString &scheme, QObject *context,
        Callback callback) override;
    void processOrderWithPaymentResult(
        const QUrl &url, QObject *context, Callback callback) override;

    // The result of a status as the Alipay service gives it.
    static sys::DictionaryPtr result(int status);
    // The result a returning URL carries (only its "resultStatus" number is read; anything
    // else is 4000).
    static sys::DictionaryPtr resultOfReturnUrl(const QUrl &url);
};

class DesktopUPPayPlugin final : public UPPayPlugin {
public:
    bool startPay(const QString &tn, const QString &mode, UPPayPresenter *presenter,
        UPPayPluginDelegate *delegate, QObject *context, const QString &amount) override;
};

}  // namespace vendor
