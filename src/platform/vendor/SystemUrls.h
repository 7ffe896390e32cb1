// The system's own URLs: dialling a number and this app's page in the system settings. Both go
// through sys::UrlOpener (recorded, never launched, in tests).
#pragma once

#include <QString>
#include <QUrl>

namespace vendor::SystemUrls {

inline const QString kSettingsUrl = QStringLiteral("app-settings:");

QUrl settingsUrl();
bool canOpenSettings();
bool openSettings();

// "tel:" with the number; false for a number with anything but digits, "+", "*", "#", "-",
// "(", ")" and spaces (a number from outside must not turn into another kind of URL).
bool dial(const QString &number);

// On the desktop: opening the settings URL shows the window that changes the permission
// statuses (not while the opener records instead of launching). Idempotent.
void installSettingsWindow();

}  // namespace vendor::SystemUrls
