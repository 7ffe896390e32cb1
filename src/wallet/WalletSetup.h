// Registers the wallet and coupon screens by name, so the shell and other features can open
// them without including this layer, and their debug test panel rows. The app calls it once
// before the delegate launches.
#pragma once

class WalletSetup final {
public:
    WalletSetup() = delete;
    static void install();
};
