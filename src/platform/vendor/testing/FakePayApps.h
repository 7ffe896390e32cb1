// Scripted fakes of the vendor pay apps: they record what they were asked and answer as the
// test says, on a later turn of the event loop, or hold the answer until the test sends it.
#pragma once

#include "vendor/PayApps.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace vendor::testing {

class FakeWeChatApi final : public WeChatApi {
public:
    void setInstalled(bool installed) { _installed = installed; }
    void setSupportsApi(bool supports) { _supports = supports; }
    // Whether sendReq reports that WeChat opened.
    void setSendAccepted(bool accepted) { _accept = accepted; }

    bool registerApp(const QString &appId, const QString &description) override;
    bool isWXAppInstalled() const override { return _installed; }
    bool isWXAppSupportApi() const override { return _supports; }
    bool sendReq(const WeChatPayRequest &request) override;
    bool handleOpenURL(const QUrl &url, WeChatApiDelegate *delegate) override;

    QString appId() const { return _appId; }
    QList<WeChatPayRequest> requests() const { return _requests; }

private:
    bool _installed = true;
    bool _supports = true;
    bool _accept = true;
    QString _appId;
    QList<WeChatPayRequest> _requests;
};

class FakeAlipayService final : public AlipayService {
public:
    struct Order {
        QString orderString;
        QString scheme;
    };
    // Every payment answers this status on a later turn; none: its callback is held.
    void setStatus(std::optional<int> status) { _status = status; }

    void payOrder(const QString &orderString, const QString &scheme, QObject *context,
        Callback callback) override;
    void processOrderWithPaymentResult(
        const QUrl &url, QObject *context, Callback callback) override;

    QList<Order> orders() const { return _orders; }
    // Calls every held callback (whose context lives) with the status, now.
    int release(int status);

private:
    struct Held {
        QPointer<QObject> context;
        Callback callback;
    };
    std::optional<int> _status = 9000;
    QList<Order> _orders;
    QList<Held> _held;
};

class FakeUPPayPlugin final : public UPPayPlugin {
public:
    struct Start {
        QString tn;
        QString mode;
        QWidget *presenting = nullptr;
        QString amount;
    };
    void setStarts(bool starts) { _starts = starts; }
    // Every started payment answers this on a later turn; none: held.
    void setResult(std::optional<QString> result) { _result = std::move(result); }

    bool startPay(const QString &tn, const QString &mode, UPPayPresenter *presenter,
        UPPayPluginDelegate *delegate, QObject *context, const QString &amount) override;

    QList<Start> starts() const { return _startsMade; }
    // Tells every held delegate (whose context lives) the result, now.
    int release(const QString &result);

private:
    struct Held {
        QPointer<QObject> context;
        UPPayPluginDelegate *delegate;
    };
    bool _starts = true;
    std::optional<QString> _result = QStringLiteral("success");
    QList<Start> _startsMade;
    QList<Held> _held;
};

// Installs a fresh fake in place of the service and answers it (owned by the service slot).
FakeWeChatApi *installFakeWeChatApi();
FakeAlipayService *installFakeAlipayService();
FakeUPPayPlugin *installFakeUPPayPlugin();

}  // namespace vendor::testing
