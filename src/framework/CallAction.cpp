#include "framework/CallAction.h"

#include "common/UIAlertViewBlock.h"
#include "framework/SystemAlertView.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/UrlOpener.h"

#include <QRegularExpression>

QUrl CallAction::telUrl(const QString &phoneNumber)
{
    // The number comes from server data: only a dialling string may reach the URL, so it can
    // never become another address or carry a path, query or another scheme.
    static const QRegularExpression dialling(QStringLiteral("^[0-9 +*#,;()\\-]+$"));
    if (phoneNumber.isEmpty() || !dialling.match(phoneNumber).hasMatch())
        return QUrl();
    const QByteArray encoded = QUrl::toPercentEncoding(phoneNumber, "+*,;-()");
    QUrl url = QUrl::fromEncoded("tel://" + encoded, QUrl::StrictMode);
    // The authority must keep the number as written: Qt reads an all-digit host below 2^32
    // (a ten-digit hot line) as an IPv4 address and would dial that instead.
    if (url.isValid() && !url.host().isEmpty() && url.toEncoded() == "tel://" + encoded)
        return url;
    // Qt's URL refuses most dialling characters in the authority; the standard form keeps
    // the number whole in the path.
    url = QUrl::fromEncoded("tel:" + encoded, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

void CallAction::call(const QString &phoneNumber)
{
    if (phoneNumber.isEmpty())
        return;
    const QUrl url = telUrl(phoneNumber);
    if (url.isEmpty()) {
        sys::logWarning("app", "refused to dial a text that is not a phone number");
        return;
    }
    auto alert = std::make_shared<SystemAlertView>(sys::format(QStringLiteral("%@"), phoneNumber),
        QString(), kCancelTitle, QStringList{kCallTitle});
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*alert, [url](qint64 buttonIndex) {
        if (buttonIndex == 1 && !sys::UrlOpener::shared().openURL(url))
            sys::logWarning("app", "the dialler did not take the number");
    });
}
