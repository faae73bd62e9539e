/*
 * Exercises the class report. Damaged or foreign files must be rejected with a reason that names
 * the fault. Each table row must carry the same figures the review's score window shows on screen.
 * The table and the miss chart must fit 80 columns in UTF-8 and in ASCII, and CSV quoting and the
 * "most often" phrase must come out exactly.
 */
#include "reports/class_report.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

std::string Line(const std::string& candidate, const std::string& date, const std::string& time,
                 const std::string& wpm, const std::string& seconds, const std::string& text,
                 const std::string& answer) {
  // Field order is candidate, examiner (always "Ann"), date, time, speed, seconds, text and
  // answer, with a closing CR LF.
  return "\"" + candidate + "\",\"Ann\",\"" + date + "\",\"" + time + "\"," + wpm + "," + seconds +
         ",\"" + text + "\",\"" + answer + "\"\r\n";
}

TEST(ClassReport, BadResultFilesAreToldApartFromResults) {
  const std::string good = Line("Jo", "01-02-2026", "09:08:07", "20", "60", "E E", "E T");
  std::string why;
  ASSERT_TRUE(ReadResultFile(good, why).has_value()) << why;
  struct Bad {
    std::string text;
    const char* says;
  };
  // Each bad text comes with a fragment its reason must contain. Taking four bytes off the end of
  // `good` leaves it ending in an open quote, so it reads "cut short".
  const Bad cases[] = {
      {good.substr(0, 30), "cut short"},
      {good.substr(0, good.size() - 4), "cut short"},
      {"\x7f"
       "ELF\x02\x01\x01",
       "not a result file"},
      {"", "not a result file"},
      {std::string(good).insert(5, 1, '\0'), "not a result file"},
      {"\"Jo\",\"Ann\",\"01-02-2026\",\"09:08:07\",20,60,\"E E\"", "cut short: 7 of the 8"},
      {Line("Jo", "1-2-2026", "09:08:07", "20", "60", "E", "E"), "date"},
      {Line("Jo", "13-02-2026", "09:08:07", "20", "60", "E", "E"), "date"},
      {Line("Jo", "01-02-2026", std::string(300, '9'), "20", "60", "E", "E"), "time"},
      {Line("Jo", "01-02-2026", "09:08:07", "-5", "60", "E", "E"), "speed"},
      {Line("Jo", "01-02-2026", "09:08:07", "20", "nan", "E", "E"), "total time"},
      {Line("Jo", "01-02-2026", "09:08:07", "20", "1e38", "E", "E"), "total time"},
      {Line(std::string(31, 'J'), "01-02-2026", "09:08:07", "20", "60", "E", "E"), "name"},
      {Line("Jo", "01-02-2026", "09:08:07", "20", "60", "", "E"), "no test text"},
      {std::string(kLargestResultFile + 1, ' '), "too long"},
  };
  // `why` is cleared so a reason left over from an earlier case cannot match.
  for (const Bad& bad : cases) {
    why.clear();
    EXPECT_FALSE(ReadResultFile(bad.text, why).has_value()) << bad.says;
    EXPECT_NE(why.find(bad.says), std::string::npos) << why;
  }
}

// The review's score window for a result file, as the screen shows it.
std::vector<std::string> ScoreWindow(const std::string& file, const std::string& contents) {
  // The review runs on the file until the scripted keys run out and it throws. Three screen rows
  // of its score window are then read back.
  Harness h;
  h.Put(file, contents);
  h.pc.Type("r");
  std::string name = file;
  TestRecord record;
  EXPECT_THROW(ReviewTestResults(h.st, name, record), ScriptExhausted);
  return {h.Text(11, 15, 50), h.Text(12, 15, 50), h.Text(13, 15, 50)};
}

// The numbers of a text, as written.
std::vector<std::string> NumbersIn(const std::string& text) {
  std::vector<std::string> out;
  std::string number;
  // The added blank flushes the last number. A '.' counts only inside a number, so the full stop
  // in "symbols." is dropped while "100.0" stays whole.
  for (char c : text + " ") {
    if ((c >= '0' && c <= '9') || (c == '.' && !number.empty())) {
      number.push_back(c);
    } else if (!number.empty()) {
      out.push_back(number);
      number.clear();
    }
  }
  return out;
}

TEST(ClassReport, EachRowGivesTheScoreAndErrorsOfTheReviewsScoreWindow) {
  const std::string thirty = "ABCDE FGHIJ KLMNO PQRST UVWXY ";
  std::string longText;
  // 600 groups of six characters make 3600 symbols, over kLongestSingleScore, so this test is
  // scored by blocks.
  for (int k = 0; k < 600; ++k) longText += (k / 100) % 2 == 0 ? "EEEEE " : "55555 ";
  std::string longAnswer = longText;
  for (size_t i = 700; i < 1000; i += 3) longAnswer[i] = 'T';  // block 2 only
  struct File {
    std::string name;
    std::string contents;
  };
  const File files[] = {
      {"PERFECT.MRR", Line("Jo", "01-02-2026", "09:08:07", "20", "60", thirty, thirty)},
      {"SHIFTED.MRR", Line("Al", "01-02-2026", "08:00:00", "12", "125.6", thirty, "ACDE FGHIJ")},
      {"EMPTY.MRR", Line("Bo", "12-31-2025", "23:59:59", "5", "1", thirty, "")},
      {"LONG.MRR", Line("Cy", "01-03-2026", "10:00:00", "25", "900", longText, longAnswer)},
  };
  std::vector<ResultRow> rows;
  for (const File& f : files) {
    std::string why;
    const auto record = ReadResultFile(f.contents, why);
    ASSERT_TRUE(record.has_value()) << f.name << ": " << why;
    rows.push_back(RowOf(f.name, *record));
  }
  // Sorting before writing the table is what the order checks at the end rely on.
  SortByDateAndTime(rows);
  const std::string table = ResultTable(rows, "Ann", ReportStyle{true});
  for (const File& f : files) {
    const std::vector<std::string> window = ScoreWindow(f.name, f.contents);
    const size_t at = table.find(f.name);
    ASSERT_NE(at, std::string::npos) << table;
    std::string row = table.substr(at, table.find('\n', at) - at);
    std::vector<std::string> expected = NumbersIn(window[0] + " " + window[2]);
    if (f.name == "LONG.MRR") {
      // The six block scores, on the line under the row, and nothing more.
      const size_t next = table.find('\n', at) + 1;
      row = table.substr(next, table.find('\n', next) - next);
      // Six block numbers, each with its percentage, make the twelve numbers compared.
      expected = NumbersIn(window[0] + " " + window[1] + " " + window[2]);
      ASSERT_EQ(expected.size(), 12U) << window[0];
      const std::vector<std::string> shown = NumbersIn(row);
      EXPECT_EQ(shown, expected) << row;
      continue;
    }
    // "Score: 100.0%", "Errors: 0 out of 30 symbols." against "100.0%  0/30",
    // the row's last 16 columns.
    const std::vector<std::string> shown = NumbersIn(row.substr(row.size() - 16));
    EXPECT_EQ(shown, expected) << row << " | " << window[0] << " | " << window[2];
  }
  // By date and time: EMPTY (2025), SHIFTED, PERFECT, LONG.
  EXPECT_LT(table.find("EMPTY.MRR"), table.find("SHIFTED.MRR"));
  EXPECT_LT(table.find("SHIFTED.MRR"), table.find("PERFECT.MRR"));
  EXPECT_LT(table.find("PERFECT.MRR"), table.find("LONG.MRR"));
}

size_t Columns(const std::string& line) {
  size_t n = 0;
  // UTF-8 continuation bytes are not counted, so a multibyte block character takes one column.
  for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

TEST(ClassReport, TheTableAndTheChartFitEightyColumnsAndShowAsTheTerminalCan) {
  std::vector<ResultRow> rows;
  TestRecord r;
  // A 31-byte name ending in a byte above ASCII must be cut to its column in both styles.
  r.candidate = std::string(30, 'W') + "\x81";
  r.date = "01-02-2026";
  r.time = "09:08:07";
  r.wordsPerMinute = 40;
  // The widest mm:ss a valid record allows: "1439:59".
  r.elapsedSeconds = 86399;
  r.testText = "HHHHH SSSSS [AR]";
  // The first two H come back as S, giving "H as S 2 times".
  r.answer = "SSHHH SSSSS";
  rows.push_back(RowOf("LONGNAME.MRR", r));
  for (const bool utf8 : {true, false}) {
    const ReportStyle style{utf8};
    const std::string report = ResultTable(rows, "Ann", style) + MissesSection(rows, style);
    size_t from = 0;
    while (from < report.size()) {
      const size_t end = report.find('\n', from);
      const std::string line = report.substr(from, end - from);
      EXPECT_LE(Columns(line), 80U) << line;
      from = end + 1;
    }
    EXPECT_NE(report.find("H as S 2 times"), std::string::npos) << report;
    EXPECT_NE(report.find("aligned with its text by the fewest edits"), std::string::npos);
    if (utf8) {
      EXPECT_NE(report.find("█"), std::string::npos);
    } else {
      // In ASCII style every byte must be below 128, with the bars drawn in '#'.
      for (unsigned char c : report) EXPECT_LT(c, 128) << report;
      EXPECT_NE(report.find("###"), std::string::npos) << report;
    }
  }
}

TEST(ClassReport, CsvQuotesAsSpreadsheetsReadIt) {
  TestRecord r;
  r.candidate = "Smith, \"Jo\"";
  r.date = "01-02-2026";
  r.time = "09:08:07";
  r.wordsPerMinute = 20;
  r.elapsedSeconds = 60;
  r.testText = "EEEEE";
  r.answer = "EEEET";
  const std::string csv = ResultCsv({RowOf("A.MRR", r)});
  // 80.0 means four of five symbols right, one error, five symbols, then six empty block fields.
  EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
            "A.MRR,\"Smith, \"\"Jo\"\"\",01-02-2026,09:08:07,20,60,80.0,1,5,,,,,,\r\n");
  // A `worst` of '\0' reads as "missed" and a blank as "a blank". A count of 0 gives "-" whatever
  // `worst` holds.
  EXPECT_EQ(MostOftenTakenFor({'+', {}, '\0', 1}), "[AR] missed 1 time");
  EXPECT_EQ(MostOftenTakenFor({'=', {}, ' ', 2}), "[BT] as a blank 2 times");
  EXPECT_EQ(MostOftenTakenFor({'H', {}, 'S', 0}), "-");
}

}  // namespace
}  // namespace keylark
