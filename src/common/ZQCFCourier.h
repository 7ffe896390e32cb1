// The foundation module's twin of the web page bridge: the same messages, one implementation.
#pragma once

#include "Courier.h"

using ZQCFCourier = Courier;
