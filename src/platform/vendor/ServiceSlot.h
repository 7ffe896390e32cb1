// The one replaceable instance of a vendor service: the desktop stand-in by default, a fake in
// tests.
#pragma once

#include <memory>

namespace vendor {

template <class Service> std::unique_ptr<Service> &serviceSlot()
{
    static std::unique_ptr<Service> service;
    return service;
}

}  // namespace vendor
