// The UI kit's look, shared by every kit screen, navigation controller and bar button: screen
// and bar colours, the status bar, the back arrow and the bar's text attributes. Read when
// something is built, so a module sets it once before its first screen loads.
#pragma once

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/View.h"
#include "ui/ViewController.h"

class ZQCKUIApperance {
public:
    using StatusBarStyle = ui::ViewController::StatusBarStyle;

    // Made with the defaults on first use and kept for the life of the process.
    static ZQCKUIApperance *sharedInstance();
    // Test hook: the shared instance goes back to its defaults (same object).
    static void resetSharedInstanceForTesting();

    ZQCKUIApperance();

    // The kit's accent colour (#00ccff); offered to screens, read by nothing in the kit.
    ui::Color tintColor() const { return _tintColor; }
    void setTintColor(const ui::Color &c) { _tintColor = c; }
    ui::Color bgColor() const { return _bgColor; }
    void setBgColor(const ui::Color &c) { _bgColor = c; }
    StatusBarStyle statusStyle() const { return _statusStyle; }
    void setStatusStyle(StatusBarStyle s) { _statusStyle = s; }
    ui::Image naviBackImage() const { return _naviBackImage; }
    void setNaviBackImage(const ui::Image &image) { _naviBackImage = image; }
    ui::Color naviBarBGColor() const { return _naviBarBGColor; }
    void setNaviBarBGColor(const ui::Color &c) { _naviBarBGColor = c; }

    // Only the font and the colour of these are used.
    ui::TextAttributes naviTitleAttributes() const { return _naviTitleAttributes; }
    void setNaviTitleAttributes(const ui::TextAttributes &a) { _naviTitleAttributes = a; }
    ui::TextAttributes naviRightTitleAttributes() const { return _naviRightTitleAttributes; }
    void setNaviRightTitleAttributes(const ui::TextAttributes &a) { _naviRightTitleAttributes = a; }
    ui::TextAttributes naviRightTitlePressAttributes() const
    {
        return _naviRightTitlePressAttributes;
    }
    void setNaviRightTitlePressAttributes(const ui::TextAttributes &a)
    {
        _naviRightTitlePressAttributes = a;
    }
    // Start equal to the right ones; setting a right set later leaves these as they are.
    ui::TextAttributes naviLeftTitleAttributes() const { return _naviLeftTitleAttributes; }
    void setNaviLeftTitleAttributes(const ui::TextAttributes &a) { _naviLeftTitleAttributes = a; }
    ui::TextAttributes naviLeftTitlePressAttributes() const
    {
        return _naviLeftTitlePressAttributes;
    }
    void setNaviLeftTitlePressAttributes(const ui::TextAttributes &a)
    {
        _naviLeftTitlePressAttributes = a;
    }

private:
    ui::Color _tintColor;
    ui::Color _bgColor;
    StatusBarStyle _statusStyle = StatusBarStyle::LightContent;
    ui::Image _naviBackImage;
    ui::Color _naviBarBGColor;
    ui::TextAttributes _naviTitleAttributes;
    ui::TextAttributes _naviRightTitleAttributes;
    ui::TextAttributes _naviRightTitlePressAttributes;
    ui::TextAttributes _naviLeftTitleAttributes;
    ui::TextAttributes _naviLeftTitlePressAttributes;
};
