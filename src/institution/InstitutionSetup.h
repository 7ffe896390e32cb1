// Registers the institution profile, certification, review and teacher screens by name, so the
// shell and the web page can open them without including this layer. The app calls it once
// before the delegate launches.
#pragma once

class InstitutionSetup final {
public:
    InstitutionSetup() = delete;
    static void install();
};
