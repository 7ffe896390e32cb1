// The IM service's store types under the names the tests use (see FakeIMServer.h).
#pragma once

#include "support/im/FakeIMServer.h"
