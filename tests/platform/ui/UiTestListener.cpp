// Resets the UI layer's process-wide touch state before every test, so tests stay independent
// in any order.
#include "ui/Touch.h"

#include <gtest/gtest.h>

namespace {

class UiStateReset final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        ui::TouchDispatcher::shared().resetForTesting();
    }
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new UiStateReset);
    return true;
}();

}  // namespace
