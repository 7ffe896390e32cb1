/*
 * Returns fixed colours, each parsed from its own hex text with no state kept, so a change to one
 * leaves the others as they are. Within orange and blue a higher number is a darker shade, the
 * plain name lying between 500 and 300 for orange and between 600 and 300 for blue. Gold does not
 * follow that order, so go by the value and not by the number.
 */
#include "framework/UIColorQMConstant.h"

#include "common/UIColorUtil.h"

namespace UIColorQMConstant {

ui::Color zq_orange_800()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#EF6C00"));
}

ui::Color zq_orange_600()
{
    // Shares green 6C and blue 00 with zq_orange_800; only red differs, FF against EF.
    return UIColorUtil::colorWithHexString(QStringLiteral("#FF6C00"));
}

ui::Color zq_orange_500()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#F57C00"));
}

ui::Color zq_orange()
{
    // The same value as UIColorApp::colorFF9100, which holds its own copy of the text, so a change
    // has to be made in both to keep them equal.
    return UIColorUtil::colorWithHexString(QStringLiteral("#FF9100"));
}

ui::Color zq_orange_300()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#FFB74D"));
}

ui::Color zq_orange_200()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#FFCC80"));
}

ui::Color zq_orange_50()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#FFF3E0"));
}

ui::Color zq_blue_800()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#3E638C"));
}

ui::Color zq_blue_600()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#0F86E8"));
}

ui::Color zq_blue()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#3FA5F2"));
}

ui::Color zq_blue_300()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#64B5F6"));
}

ui::Color zq_blue_200()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#90CAF9"));
}

ui::Color zq_blue_100()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#BBDEFB"));
}

ui::Color zq_blue_50()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#E3F2FD"));
}

ui::Color zq_blue_30()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#F6FBFF"));
}

ui::Color zq_gold()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#C38C3B"));
}

ui::Color zq_gold_600()
{
    // Lighter than zq_gold in all three channels: D1, 9D, 4F against C3, 8C, 3B.
    return UIColorUtil::colorWithHexString(QStringLiteral("#D19D4F"));
}

ui::Color zq_green()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#48B14B"));
}

ui::Color zq_red()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#FE5A55"));
}

ui::Color zq_red_100()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#FFCDD1"));
}

ui::Color zq_gray_600()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#3C3D3D"));
}

ui::Color zq_gray_500()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#6D6D6E"));
}

ui::Color zq_gray_400()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#9D9E9E"));
}

ui::Color zq_gray_300()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#DCDDDE"));
}

ui::Color zq_gray_200()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#EBECED"));
}

ui::Color zq_gray_100()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#F2F4F5"));
}

ui::Color zq_gray_50()
{
    return UIColorUtil::colorWithHexString(QStringLiteral("#F7F9FA"));
}

ui::Color zq_gray_40()
{
    // The one grey with three equal channels; the others have slightly more blue than red.
    return UIColorUtil::colorWithHexString(QStringLiteral("#F8F8F8"));
}

}  // namespace UIColorQMConstant
