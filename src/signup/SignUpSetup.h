// Registers the sign-up and charge screens by name, so the home screen and the test panel can
// open them without including this layer. The app calls it once before the delegate launches.
#pragma once

class SignUpSetup final {
public:
    SignUpSetup() = delete;
    static void install();
};
