// The foundation module's file tool: the same operations as the common module's.
#pragma once

#include "common/ZQFileManagerTool.h"

using ZQCFFileManagerTool = ZQFileManagerTool;
