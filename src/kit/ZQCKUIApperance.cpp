/*
 * Every default is set in the constructor, and both the first sharedInstance() call and the test
 * reset go through it, so the two always give the same look.
 */
#include "kit/ZQCKUIApperance.h"

#include "kit/UIColorZQCKUtil.h"
#include "kit/UIImagezqck.h"

#include "ui/Font.h"

namespace {

ui::TextAttributes zqckAppearanceAttributes(const ui::Color &color)
{
    ui::TextAttributes a;
    a.color = color;
    a.font = ui::Font::system(18);
    return a;
}

}  // namespace

ZQCKUIApperance *ZQCKUIApperance::sharedInstance()
{
    static ZQCKUIApperance instance;
    return &instance;
}

// Assigns a fresh object over the static one, so pointers handed out earlier stay valid and read
// the defaults.
void ZQCKUIApperance::resetSharedInstanceForTesting()
{
    *sharedInstance() = ZQCKUIApperance();
}

ZQCKUIApperance::ZQCKUIApperance()
    : _tintColor(UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("#00ccff"))),
      _bgColor(ui::Color::whiteColor()),
      _naviBackImage(UIImagezqck::zqck_imageNamed(QStringLiteral("zqck_back"))),
      _naviBarBGColor(ui::Color::whiteColor()),
      _naviTitleAttributes(zqckAppearanceAttributes(ui::Color::whiteColor())),
      _naviRightTitleAttributes(zqckAppearanceAttributes(ui::Color::whiteColor())),
      _naviRightTitlePressAttributes(zqckAppearanceAttributes(ui::Color::white(1, 0.5)))
{
    // Copied in the body, once the right sets exist, so both sides start from one definition.
    _naviLeftTitleAttributes = _naviRightTitleAttributes;
    _naviLeftTitlePressAttributes = _naviRightTitlePressAttributes;
}
