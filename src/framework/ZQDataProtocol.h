// The slot through which whoever opens a screen hands it its object before showing it.
#pragma once

#include "sys/Value.h"

class ZQDataProtocol {
public:
    virtual ~ZQDataProtocol() = default;
    virtual sys::Value data() const = 0;
    virtual void setData(const sys::Value &data) = 0;
};
