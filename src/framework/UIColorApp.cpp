/*
 * Builds one fixed orange from its hex text on each call.
 */
#include "framework/UIColorApp.h"

#include "common/UIColorUtil.h"

namespace UIColorApp {

ui::Color colorFF9100()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#ff9100"));
}

}  // namespace UIColorApp
