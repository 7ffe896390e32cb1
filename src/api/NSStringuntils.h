// The second copy of the app's URL check (and, with the UI layer, its text measures).
#pragma once

#include <QString>

namespace NSStringuntils {

// Same answer as NSStringutils::isUrl.
bool isUrl(const QString &text);

}  // namespace NSStringuntils
