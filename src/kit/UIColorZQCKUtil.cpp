#include "kit/UIColorZQCKUtil.h"

#include "common/UIColorUtil.h"

namespace UIColorZQCKUtil {

// The app's rule drops the prefixes only from texts of six or more characters and then needs
// six, which gives the clear colour for every shorter text just as the kit's rule does.
ui::Color zqck_colorWithHexString(const QString &text, double alpha)
{
    return UIColorUtil::colorWithHexString(text, alpha);
}

ui::Color zqck_colorWithHexString(const QString &text)
{
    return zqck_colorWithHexString(text, 1);
}

}  // namespace UIColorZQCKUtil
