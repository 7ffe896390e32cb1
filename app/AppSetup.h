// What the app installs before its delegate launches: the shell's start-up services, then each
// feature's Setup::install() (its screens in the one registry, the class names its openers
// make, its sign-out steps and, for debug builds, its test panel rows). A new feature folder
// adds its one line here.
#pragma once

class AppSetup final {
public:
    AppSetup() = delete;
    static void install();
};
