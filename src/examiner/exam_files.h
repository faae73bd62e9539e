// The exam file service: an examiner opens a protected result file with the
// password it was saved under and reviews it.
#pragma once

#include "core/program_state.h"

namespace keylark {

void ExamFileService(ProgramState& st);

}  // namespace keylark
