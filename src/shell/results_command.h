// The examiner's report from the command line: the class's result files,
// opened with the examiner's password as the exam file service opens them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace keylark {

struct ResultsRequest {
  std::string examiner;            // empty: the one examiner the files name
  bool csv = false;                // CSV instead of the table
  std::vector<std::string> files;  // empty: every .MRR file of the folder
};

// Reads the result files of the current folder (or those named), asks for
// the examiner's password on the terminal, and writes the report on `out`;
// files that cannot be reported are named on `err`. Returns the exit status:
// 0, 1 when nothing could be reported or the password is wrong, 128 + N
// after signal N.
int RunResults(const ResultsRequest& request, std::FILE* out, std::FILE* err);

}  // namespace keylark
