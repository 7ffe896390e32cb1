// Registers the chat layer's screens by name, so the shell and lower layers can open them
// without including this layer. The app calls it once before the delegate launches.
#pragma once

class ChatSetup final {
public:
    ChatSetup() = delete;
    static void install();
};
