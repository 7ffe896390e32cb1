// The service-phone call of the payment module: a confirmation "拨打 <number>", then the dialler
// through the URL opener.
#pragma once

#include "common/AlertView.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class ZQPSystemInvokeManager {
public:
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kCallTitle = QStringLiteral("拨打");

    // Makes the platform's alert (title, message, cancel button, other buttons); the app
    // installs its system alert here. Without one nothing is dialled and the error is logged.
    using AlertFactory
        = std::function<std::shared_ptr<AlertView>(const QString &title, const QString &message,
            const QString &cancelButtonTitle, const QStringList &otherButtonTitles)>;
    static void setAlertFactory(AlertFactory factory);

    // An empty number is logged and shows nothing. A number holding anything but digits,
    // spaces and "+*#,;-()" is logged and never dialled. Otherwise the confirmation; "拨打"
    // opens the number's address (telUrl).
    static void call(const QString &phoneNumber);

    // "tel://" and the percent-encoded number, or "tel:" and the same where the number cannot
    // stand as the address's authority; an empty URL for a number that must not be dialled.
    static QUrl telUrl(const QString &phoneNumber);
};
