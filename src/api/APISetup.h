// Links the request layer to the account layer at start-up: the request queue signs with
// Common's current account and values, and the account's person loads through APITask.
#pragma once

namespace APISetup {

// Installs the providers of the request queue, ZQPerson's request task maker and, when none is
// installed yet, the standard URL cache as the shared one. Called once
// by the app's start-up (and by tests); calling it again changes nothing.
void install();
// Removes them again (tests).
void uninstall();

}  // namespace APISetup
