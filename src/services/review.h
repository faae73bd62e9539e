// The results review: the sent text over the candidate's answer, errors
// marked, the score window and the printed report.
#pragma once

#include <array>
#include <string>

#include "core/program_state.h"
#include "services/test_record.h"

namespace keylark {

struct TestScore {
  int correct = 0;
  int wrong = 0;
  std::array<double, 7> blocks{};  // 1-based: blocks of 600 characters
  double percent = 0;
  int errors = 0;  // length - correct
};

inline constexpr uint8_t kFillerChar = 176;
inline constexpr uint8_t kEndMark = 174;

// The answer filled up with the light shade to the test text's length.
std::string FilledAnswer(const std::string& testText, const std::string& answer);
TestScore ScoreTest(const std::string& testText, const std::string& answer);

// Loads the record from fileName when it is not empty (Esc counts as empty),
// then shows it until Esc.
void ReviewTestResults(ProgramState& st, std::string& fileName, TestRecord& record);

}  // namespace keylark
