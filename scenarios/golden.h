// Golden screens: a whole screen compared with its dump checked in under
// scenarios/golden/. After a change that is meant to alter a screen, run
// the tests with KEYLARK_UPDATE_GOLDEN=1 to write the files from what the
// screens show now, and read the diff before committing it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"

namespace keylark::testing {

::testing::AssertionResult MatchesGoldenScreen(HeadlessPlatform& pc, const std::string& name);

}  // namespace keylark::testing
