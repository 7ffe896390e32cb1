/*
 * Stands in for three payment apps, recording each request and answering as scripted. The Alipay
 * and UPPay fakes either post a scripted result to the main queue or, with none set, hold the
 * request until release() answers it. The WeChat fake answers only through handleOpenURL(), which
 * needs an earlier registerApp() to recognise the scheme.
 */
#include "vendor/testing/FakePayApps.h"

#include "sys/Dispatch.h"

#include <QUrlQuery>

namespace vendor::testing {

bool FakeWeChatApi::registerApp(const QString &appId, const QString &description)
{
    Q_UNUSED(description);
    _appId = appId;
    return true;
}

bool FakeWeChatApi::sendReq(const WeChatPayRequest &request)
{
    _requests.append(request);
    return _accept;
}

bool FakeWeChatApi::handleOpenURL(const QUrl &url, WeChatApiDelegate *delegate)
{
    if (_appId.isEmpty() || url.scheme().compare(_appId, Qt::CaseInsensitive) != 0
        || url.host() != u"pay")
        return false;
    if (delegate) {
        WeChatResponse response;
        response.errCode = QUrlQuery(url).queryItemValue(QStringLiteral("ret")).toInt();
        response.errStr
            = QUrlQuery(url).queryItemValue(QStringLiteral("errStr"), QUrl::FullyDecoded);
        delegate->onResp(response);
    }
    return true;
}

void FakeAlipayService::payOrder(
    const QString &orderString, const QString &scheme, QObject *context, Callback callback)
{
    _orders.append({orderString, scheme});
    if (!_status) {
        _held.append({QPointer<QObject>(context), std::move(callback)});
        return;
    }
    const sys::DictionaryPtr answer = DesktopAlipayService::result(*_status);
    sys::dispatchMain(QPointer<QObject>(context), [callback, answer] { callback(answer); });
}

void FakeAlipayService::processOrderWithPaymentResult(
    const QUrl &url, QObject *context, Callback callback)
{
    // Result URLs go through the desktop service's own handling, not the scripted status.
    DesktopAlipayService().processOrderWithPaymentResult(url, context, std::move(callback));
}

int FakeAlipayService::release(int status)
{
    // Emptying the list first lets a callback start another order: it is held for the next release
    // and does not disturb this loop.
    const QList<Held> held = std::exchange(_held, {});
    int sent = 0;
    for (const Held &h : held) {
        // Requests whose context has died are dropped uncounted, so two held with one context gone
        // return 1.
        if (h.context) {
            h.callback(DesktopAlipayService::result(status));
            ++sent;
        }
    }
    return sent;
}

bool FakeUPPayPlugin::startPay(const QString &tn, const QString &mode, UPPayPresenter *presenter,
    UPPayPluginDelegate *delegate, QObject *context, const QString &amount)
{
    // Recorded before the refusal below, so starts that return false are listed too.
    _startsMade.append({tn, mode, presenter ? presenter->presentingWidget() : nullptr, amount});
    if (!_starts)
        return false;
    if (!_result) {
        _held.append({QPointer<QObject>(context), delegate});
        return true;
    }
    const QString result = *_result;
    sys::dispatchMain(
        QPointer<QObject>(context), [delegate, result] { delegate->UPPayPluginResult(result); });
    return true;
}

int FakeUPPayPlugin::release(const QString &result)
{
    const QList<Held> held = std::exchange(_held, {});
    int sent = 0;
    for (const Held &h : held) {
        // The delegate is a plain pointer and only the context is checked, so the context must not
        // outlive the delegate.
        if (h.context) {
            h.delegate->UPPayPluginResult(result);
            ++sent;
        }
    }
    return sent;
}

FakeWeChatApi *installFakeWeChatApi()
{
    auto fake = std::make_unique<FakeWeChatApi>();
    FakeWeChatApi *raw = fake.get();
    WeChatApi::setShared(std::move(fake));
    return raw;
}

FakeAlipayService *installFakeAlipayService()
{
    auto fake = std::make_unique<FakeAlipayService>();
    FakeAlipayService *raw = fake.get();
    AlipayService::setShared(std::move(fake));
    return raw;
}

FakeUPPayPlugin *installFakeUPPayPlugin()
{
    auto fake = std::make_unique<FakeUPPayPlugin>();
    FakeUPPayPlugin *raw = fake.get();
    UPPayPlugin::setShared(std::move(fake));
    return raw;
}

}  // namespace vendor::testing
