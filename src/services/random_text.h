// Random texts drawn from a pool of symbols: practice groups, test groups and
// the filler of examiner records.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// A text as long as source, each character drawn uniformly from source's. The
// generator is seeded from the clock on every call.
std::string MakeRandomText(ProgramState& st, const std::string& source);

}  // namespace keylark
