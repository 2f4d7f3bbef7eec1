#pragma once

// What nearly every test program includes, compiled once for all of them:
// the standard library, the platform, the test framework and the library's
// umbrella header (in the order the test files include them).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Vesk.h"
