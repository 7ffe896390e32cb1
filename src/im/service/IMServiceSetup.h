// Links the IM facade to the layers that reach it through interfaces: the app API's remark
// names, the account manager's IM sign-in and sign-out, and the message settings' automatic
// replies all get ZQIMManager::shareInstance().
#pragma once

namespace IMServiceSetup {

// Installs the three providers. Called once by the app's start-up (and by tests); calling it
// again changes nothing. The facade itself is made on first use.
void install();
// Removes them again (tests).
void uninstall();

}  // namespace IMServiceSetup
