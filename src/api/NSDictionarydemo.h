// A list-core sizing hook of an old demo screen, kept because its name is part of the app.
#pragma once

#include "sys/Value.h"

namespace NSDictionarydemo {

// Always nil: the demo lays nothing out.
sys::Value demoListCore(
    const sys::Value &listCore, double width, const sys::Value &indexPath, bool onlyComputeHeight);

}  // namespace NSDictionarydemo
