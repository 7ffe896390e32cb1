// The chat layer's screen registrations.
#include "chat/ChatSetup.h"
#include "framework/ZQClassRegistry.h"

#include <gtest/gtest.h>
