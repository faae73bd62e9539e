// Saved test results: one line of eight comma-separated fields in a .MRR file.
#pragma once

#include <cstddef>
#include <string>

#include "core/program_state.h"

namespace keylark {

// The largest result file read: a result holds the text sent and the answer,
// each about a practice file.
inline constexpr size_t kResultFileLimit = size_t{512} << 10;

struct TestRecord {
  std::string candidate;
  std::string protector;
  std::string date;
  std::string time;
  int wordsPerMinute = 0;
  float elapsedSeconds = 0;
  std::string testText;
  std::string answer;
};

// The file's one line, ended by CR LF.
std::string RecordLine(const TestRecord& record);
// Reads the eight fields; fields a damaged file lacks stay as they were.
void ParseRecord(const std::string& text, TestRecord& record);

// Writes the record under fileName (capitals, ".MRR"), asking for another
// name while the file is taken; fileName ends as the name used, ".MRR" when
// empty, or the Esc character when the user gave up. False when the write
// failed (the error handler has reported why); nothing was saved then.
bool SaveTestRecord(ProgramState& st, std::string& fileName, TestRecord& record);
// False when the file could not be read (the error handler has spoken).
bool LoadTestRecord(ProgramState& st, const std::string& fileName, TestRecord& record);
// The second write after a test: speed, elapsed time and the text sent.
void CompleteTestRecord(ProgramState& st, const std::string& sentText, double elapsedSeconds,
                        TestRecord& record);

}  // namespace keylark
