// Fixture of tests of dates and times: zh_CN in Shanghai, with the clock stopped at Wednesday
// 2021-03-10 14:40:00.
#pragma once

#include "support/TestSupport.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

namespace testsupport {

class RegionClockTest : public ::testing::Test {
protected:
    static double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return localTime(y, mo, d, h, mi, s);
    }
    static double now() { return sys::Clock::now(); }

    RegionScope _region{"zh_CN", "Asia/Shanghai"};
    VirtualClockScope _clock{at(2021, 3, 10, 14, 40)};
};

}  // namespace testsupport
