#include "im/core/ZQIMServiceInterface.h"

ZQIMServiceInterface::~ZQIMServiceInterface() = default;
