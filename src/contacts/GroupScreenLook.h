// The frame every group screen shares (detail, members, notices, name and avatar, files):
// the "#ebeced" background below the bars, the black back arrow, the 18-point centred black
// title, and the navigation bar shown again on each appearance. The screens are plain view
// controllers and call these from their own load and appearance steps.
#pragma once

#include "ui/Color.h"

#include <QString>

namespace ui {
class Button;
class Label;
class ViewController;
}  // namespace ui

namespace GroupScreenLook {

inline constexpr double kBackWidth = 14;
inline constexpr double kBackHeight = 22;
inline constexpr double kTitleFontSize = 18;
inline constexpr double kTitleHeight = 30;
// The title label leaves this much of the screen's width to the bar buttons.
inline constexpr double kTitleRoom = 160;

ui::Color background();

// From viewDidLoad: background, content below the status and navigation bars, the back arrow
// (pops the screen) and the title label. Returns the title label.
ui::Label *setUp(ui::ViewController *screen, const QString &title);
// From viewWillAppear: another screen may have hidden the bar.
void willAppear(ui::ViewController *screen, bool animated);

}  // namespace GroupScreenLook
