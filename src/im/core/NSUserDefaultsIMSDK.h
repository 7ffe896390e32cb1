// The IM module version saved at the last start of the IM service.
#pragma once

#include <QString>

namespace NSUserDefaultsIMSDK {

inline const QString kVersionKey = QStringLiteral("NUVO_IM_iOS_SDK_VERSION");

// A null text on the first run.
QString getSavedIMSDKVersion();
// Stored and written to disk at once.
void saveIMSDKVersion(const QString &version);

}  // namespace NSUserDefaultsIMSDK
