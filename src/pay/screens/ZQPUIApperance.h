// The payment module's look: colours, three fonts, the side margin, the back arrow and the
// navigation title's attributes. Read when a view is built, so the host's changes reach every
// view made after them.
#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Text.h"

class ZQPUIApperance {
public:
    // Made with the defaults on first use and kept for the life of the process.
    static ZQPUIApperance *shareInstance();
    // Test hook: the shared instance goes back to its defaults (same object).
    static void resetShareInstanceForTesting();

    ZQPUIApperance();

    ui::Color mainColor() const { return _mainColor; }
    void setMainColor(const ui::Color &c) { _mainColor = c; }
    ui::Color backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const ui::Color &c) { _backgroundColor = c; }
    ui::Color darkTextColor() const { return _darkTextColor; }
    void setDarkTextColor(const ui::Color &c) { _darkTextColor = c; }
    ui::Color heavyTextColor() const { return _heavyTextColor; }
    void setHeavyTextColor(const ui::Color &c) { _heavyTextColor = c; }
    ui::Color lightTextColor() const { return _lightTextColor; }
    void setLightTextColor(const ui::Color &c) { _lightTextColor = c; }
    ui::Color heavyLineColor() const { return _heavyLineColor; }
    void setHeavyLineColor(const ui::Color &c) { _heavyLineColor = c; }
    ui::Color lightLineColor() const { return _lightLineColor; }
    void setLightLineColor(const ui::Color &c) { _lightLineColor = c; }
    ui::Font bigFont() const { return _bigFont; }
    void setBigFont(const ui::Font &f) { _bigFont = f; }
    ui::Font midFont() const { return _midFont; }
    void setMidFont(const ui::Font &f) { _midFont = f; }
    ui::Font smallFont() const { return _smallFont; }
    void setSmallFont(const ui::Font &f) { _smallFont = f; }
    double leftAndRightMargin() const { return _leftAndRightMargin; }
    void setLeftAndRightMargin(double m) { _leftAndRightMargin = m; }
    ui::Image naviBackImage() const { return _naviBackImage; }
    void setNaviBackImage(const ui::Image &image) { _naviBackImage = image; }
    // Kept as a copy: a caller's later edits of its own set change nothing here.
    ui::TextAttributes naviTitleAttributes() const { return _naviTitleAttributes; }
    void setNaviTitleAttributes(const ui::TextAttributes &a) { _naviTitleAttributes = a; }

private:
    ui::Color _mainColor;
    ui::Color _backgroundColor;
    ui::Color _darkTextColor;
    ui::Color _heavyTextColor;
    ui::Color _lightTextColor;
    ui::Color _heavyLineColor;
    ui::Color _lightLineColor;
    ui::Font _bigFont;
    ui::Font _midFont;
    ui::Font _smallFont;
    double _leftAndRightMargin = 15;
    ui::Image _naviBackImage;
    ui::TextAttributes _naviTitleAttributes;
};
