// For the test binaries that link only some of the app's features: a screen of another one opens
// the placeholder, as in a debug build of the app, so that a test can see which screen was
// opened. Linked as an object library, so that its test environment is always registered.
#include "shell/PlaceholderViewController.h"
#include "ui/View.h"

#include <gtest/gtest.h>

namespace {

class PlaceholderScreens final : public ::testing::Environment {
public:
    void SetUp() override { PlaceholderViewController::install(); }
};

[[maybe_unused]] const ::testing::Environment *const kPlaceholderScreens
    = ::testing::AddGlobalTestEnvironment(new PlaceholderScreens);

}  // namespace
