// The precompiled header of the test binaries with widgets: cmake/pch_widgets.h and GoogleTest.
#pragma once
#include "pch_widgets.h"
#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
