// What a link in a chat notice opens: the IM layer's notice actions (ZQIMUrlSchema) mapped to
// the shell's openers, on the navigation stack in front. A screen not built yet opens as the
// shell's placeholder of its class, never as nothing.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace ChatNoticeActions {

// Installs open() as the IM link opener (ChatSetup::install does).
void install();
// One action with the link's query as its payload.
void open(const QString &action, const sys::DictionaryPtr &payload);

}  // namespace ChatNoticeActions
