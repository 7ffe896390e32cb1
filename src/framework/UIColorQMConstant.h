// The app's named colours. Each call builds its colour afresh from its hex text, so the look
// can be changed in one place.
#pragma once

#include "ui/Color.h"

namespace UIColorQMConstant {

ui::Color zq_orange_800();  // #EF6C00
ui::Color zq_orange_600();  // #FF6C00
ui::Color zq_orange_500();  // #F57C00
ui::Color zq_orange();  // #FF9100
ui::Color zq_orange_300();  // #FFB74D
ui::Color zq_orange_200();  // #FFCC80
ui::Color zq_orange_50();  // #FFF3E0
ui::Color zq_blue_800();  // #3E638C
ui::Color zq_blue_600();  // #0F86E8
ui::Color zq_blue();  // #3FA5F2
ui::Color zq_blue_300();  // #64B5F6
ui::Color zq_blue_200();  // #90CAF9
ui::Color zq_blue_100();  // #BBDEFB
ui::Color zq_blue_50();  // #E3F2FD
ui::Color zq_blue_30();  // #F6FBFF
ui::Color zq_gold();  // #C38C3B
ui::Color zq_gold_600();  // #D19D4F
ui::Color zq_green();  // #48B14B
ui::Color zq_red();  // #FE5A55
ui::Color zq_red_100();  // #FFCDD1
ui::Color zq_gray_600();  // #3C3D3D
ui::Color zq_gray_500();  // #6D6D6E
ui::Color zq_gray_400();  // #9D9E9E
ui::Color zq_gray_300();  // #DCDDDE
ui::Color zq_gray_200();  // #EBECED
ui::Color zq_gray_100();  // #F2F4F5
ui::Color zq_gray_50();  // #F7F9FA
ui::Color zq_gray_40();  // #F8F8F8

}  // namespace UIColorQMConstant
