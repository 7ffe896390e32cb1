// Asks before dialling: an alert titled with the number, "取消" and "呼叫"; "呼叫" dials.
#pragma once

#include <QString>
#include <QUrl>

class CallAction {
public:
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kCallTitle = QStringLiteral("呼叫");

    // Nothing for an empty number; else the confirmation. A number carrying anything but
    // digits, spaces and "+*#,;-()" is refused with a warning in the log and never dialled.
    static void call(const QString &phoneNumber);

    // The address that dials the number: "tel://" and the number with spaces (and "#")
    // percent-encoded, or "tel:" and the same where the number cannot stand as the address's
    // authority; empty for a number that must not be dialled.
    static QUrl telUrl(const QString &phoneNumber);
};
