/*
 * Holds the colours, fonts and navigation bar look that the module's views read while they build
 * and lay themselves out. All defaults are set in the constructor, which runs on the first request
 * for the shared instance.
 */
#include "pay/screens/ZQPUIApperance.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/screens/UIImagezqp.h"

namespace {

ui::Color zqpHex(const char *hex)
{
    return UIColorZQCKUtil::zqck_colorWithHexString(QString::fromLatin1(hex));
}

ui::TextAttributes zqpDefaultTitleAttributes()
{
    ui::TextAttributes a;
    a.color = ui::Color::black();
    a.font = ui::Font::system(16);
    return a;
}

}  // namespace

ZQPUIApperance *ZQPUIApperance::shareInstance()
{
    // A function-local static: made once even when two threads ask first.
    static ZQPUIApperance instance;
    // The address stays the same for the whole run: a reset assigns fresh defaults into this
    // object, so pointers already handed out remain valid.
    return &instance;
}

void ZQPUIApperance::resetShareInstanceForTesting()
{
    *shareInstance() = ZQPUIApperance();
}

ZQPUIApperance::ZQPUIApperance()
    : _mainColor(zqpHex("ff9100")),
      _backgroundColor(zqpHex("F2F4F5")),
      _darkTextColor(zqpHex("3C3D3D")),
      _heavyTextColor(zqpHex("6D6D6E")),
      _lightTextColor(zqpHex("9D9E9E")),
      _heavyLineColor(zqpHex("DCDDDE")),
      _lightLineColor(zqpHex("EBECED")),
      _bigFont(ui::Font::system(16)),
      _midFont(ui::Font::system(14)),
      _smallFont(ui::Font::system(12)),
      _naviBackImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_arrow_back_orange"))),
      _naviTitleAttributes(zqpDefaultTitleAttributes())
{ }
