// Qt's own texts (file dialogs, message boxes, the edit menu) in the phone's language: the
// app speaks Chinese, so the dialogs Qt draws for it do too.
#pragma once

namespace sys {

// Installs Qt's Simplified Chinese translations into the application once; later calls do
// nothing. False (logged once) when the translations are not installed on this machine: Qt's
// texts then stay English. Main thread, with the application made.
bool installSystemTranslations();

}  // namespace sys
