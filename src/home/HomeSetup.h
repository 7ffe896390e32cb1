// Registers the home tab's screens by name, so the shell's 首页 tab gets the home screen. The
// app calls it once before the delegate launches.
#pragma once

class HomeSetup final {
public:
    HomeSetup() = delete;
    static void install();
};
