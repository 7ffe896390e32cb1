// The foundation module's weak-target timer: the same timer as the common module's.
#pragma once

#include "common/ZQTimer.h"

using ZQCFTimer = ZQTimer;
