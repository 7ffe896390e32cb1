// Registers the wallet's screens by name, so the shell's openers and the test panel can make
// them without including this layer. The app calls it once before the delegate launches.
#pragma once

class WalletSetup final {
public:
    WalletSetup() = delete;
    static void install();
};
