#include "pay/core/ZQPSystemInvokeManager.h"

#include "common/UIAlertViewBlock.h"
#include "pay/core/ZQPLog.h"
#include "sys/Format.h"
#include "sys/UrlOpener.h"

#include <QRegularExpression>

namespace {

ZQPSystemInvokeManager::AlertFactory &zqpAlertFactory()
{
    static ZQPSystemInvokeManager::AlertFactory factory;
    return factory;
}

}  // namespace

void ZQPSystemInvokeManager::setAlertFactory(AlertFactory factory)
{
    zqpAlertFactory() = std::move(factory);
}

QUrl ZQPSystemInvokeManager::telUrl(const QString &phoneNumber)
{
    // The number comes from server data: only a dialling string may reach the address, so it
    // can never turn into another scheme, host, path or query.
    static const QRegularExpression dialling(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9 +*#,;()\\-]+")));
    if (!dialling.match(phoneNumber).hasMatch())
        return QUrl();
    const QByteArray number = QUrl::toPercentEncoding(phoneNumber, "+*,;-()");
    const QUrl url = QUrl::fromEncoded("tel://" + number, QUrl::StrictMode);
    // Qt takes an all-digit authority below 2^32 (a ten-digit hot line) for an IPv4 address
    // and refuses most dialling characters there: only an address that keeps the number as
    // written is used, else the standard form with the number as the path.
    if (url.isValid() && !url.host().isEmpty() && url.toEncoded() == "tel://" + number)
        return url;
    const QUrl path = QUrl::fromEncoded("tel:" + number, QUrl::StrictMode);
    return path.isValid() ? path : QUrl();
}

void ZQPSystemInvokeManager::call(const QString &phoneNumber)
{
    if (phoneNumber.isEmpty()) {
        ZQPLog::error("电话不能为空");
        return;
    }
    const QUrl url = telUrl(phoneNumber);
    if (url.isEmpty()) {
        ZQPLog::error("电话号码不合法，未拨打");
        return;
    }
    const AlertFactory &factory = zqpAlertFactory();
    if (!factory) {
        ZQPLog::error("没有可用的提示框，未拨打");
        return;
    }
    const std::shared_ptr<AlertView> alert = factory(
        QString(""), sys::format("拨打 %@", phoneNumber), kCancelTitle, QStringList{kCallTitle});
    if (!alert) {
        ZQPLog::error("没有可用的提示框，未拨打");
        return;
    }
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*alert, [url](qint64 buttonIndex) {
        if (buttonIndex == 1 && !sys::UrlOpener::shared().openURL(url))
            ZQPLog::error("拨号失败");
    });
}
