// The precompiled header of the test binaries without widgets: cmake/pch.h and GoogleTest.
#pragma once
#include "pch.h"
#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
