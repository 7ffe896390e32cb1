// Registers the student-source screens by name, so the shell and lower layers can open them
// without including this layer. The app calls it once before the delegate launches.
#pragma once

class LeadsSetup final {
public:
    LeadsSetup() = delete;
    static void install();
};
