// The foundation module's twin of the web page bridge: the same messages, one implementation.
#pragma once

#include "common/Courier.h"

using ZQCFCourier = Courier;
