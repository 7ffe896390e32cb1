// Picture file names chosen by the main screen's height (launch and full-screen pictures).
#pragma once

#include <QString>

namespace NSStringAdaptiveImageName {

// Up to 480 points "%@@2x.png", 568 "%@-568h@2x.png", 667 "%@-667h@2x.png", else
// "%@-736h@3x.png".
QString pngImageName(const QString &base);
// The same heights with "%@.jpg", "%@-568h.jpg", "%@-667h.jpg" and "%@-736h.jpg".
QString jpgImageName(const QString &base);

}  // namespace NSStringAdaptiveImageName
