// The examiner's report over a class's result files: a row per result with
// the review's own score, then the symbols the class misses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/symbol_misses.h"
#include "services/review.h"
#include "services/test_record.h"

namespace keylark {

// A result file too long for any test the trainer gives is not one: the
// report takes what the trainer itself reads.
inline constexpr size_t kLargestResultFile = kResultFileLimit;

// The record a result file's text holds, or nullopt with the reason in `why`
// when the file is cut short, is not a result file, or has a field out of
// range.
std::optional<TestRecord> ReadResultFile(const std::string& text, std::string& why);

struct ResultRow {
  std::string file;
  TestRecord record;
  TestScore score;  // as the review's score window gives it
};

// The row of a record, scored as the review scores it.
ResultRow RowOf(const std::string& file, const TestRecord& record);
// Sorted by date and time (the file name among equals).
void SortByDateAndTime(std::vector<ResultRow>& rows);

// A test text longer than this is scored by blocks, as the review does.
inline constexpr size_t kLongestSingleScore = 3500;

// How the report is written: the terminal's character set decides the bars
// and how names outside ASCII show.
struct ReportStyle {
  bool utf8 = true;
};

// The rows as an aligned table within 80 columns, with its heading.
std::string ResultTable(const std::vector<ResultRow>& rows, const std::string& examiner,
                        const ReportStyle& style);
// The rows as CSV (RFC 4180: CR LF, fields quoted where they must be).
std::string ResultCsv(const std::vector<ResultRow>& rows);
// The symbols the class misses, weakest first, with a bar for each.
std::string MissesSection(const std::vector<ResultRow>& rows, const ReportStyle& style);

// "H as S 12 times", "H missed 3 times", or "-" for a symbol never missed.
std::string MostOftenTakenFor(const SymbolLine& line);

}  // namespace keylark
