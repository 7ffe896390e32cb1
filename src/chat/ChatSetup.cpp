#include "chat/ChatSetup.h"

#include "framework/ZQClassRegistry.h"

void ChatSetup::install() { }
