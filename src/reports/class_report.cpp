/*
 * Builds the examiner's class report from the text of result files. ReadResultFile screens each
 * text in three steps before ParseRecord fills a record: a size cap, then Fields splits it into
 * exactly eight items, then CheckedFields range-checks the name, date, time, speed and seconds.
 * RowOf pairs a record with its ScoreTest score, and SortByDateAndTime orders the rows.
 * ResultTable and ResultCsv then write the same rows in two forms, giving six block scores for
 * texts over kLongestSingleScore. MissesSection feeds each answer to TallyAnswer and charts the
 * tally with one bar per symbol.
 */
#include "reports/class_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/format.h"
#include "morse/alphabet.h"
#include "platform/disk/files.h"
#include "platform/terminal/cp437.h"
#include "reports/symbol_misses.h"

namespace keylark {
namespace {

constexpr size_t kFieldCount = 8;
constexpr size_t kLongestName = 30;
// Past this many cells the table of an alignment would take more memory than
// a report is worth; such a text is left out of the figures, and says so.
constexpr size_t kLargestAlignment = size_t{40} << 20;

// A span that runs past the end of the string is false, so Number is only reached over characters
// that are known to be digits.
bool Digits(const std::string& s, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Every caller checks the span with Digits first (&& stops early), so stoi here never sees a
// non-digit and never throws.
int Number(const std::string& s, size_t from, size_t count) {
  return std::stoi(s.substr(from, count));
}

// MM-DD-YYYY, as the clock writes it.
bool IsDate(const std::string& d) {
  // For "01-02-2026", month 1 and day 2 pass. For "13-02-2026" the month check fails, and
  // "1-2-2026" already fails on size.
  return d.size() == 10 && Digits(d, 0, 2) && d[2] == '-' && Digits(d, 3, 2) && d[5] == '-' &&
         Digits(d, 6, 4) && Number(d, 0, 2) >= 1 && Number(d, 0, 2) <= 12 && Number(d, 3, 2) >= 1 &&
         Number(d, 3, 2) <= 31;
}

// HH:MM:SS.
bool IsTime(const std::string& t) {
  // The size test comes first, so a 300-character field is rejected before any Number call is
  // made.
  return t.size() == 8 && Digits(t, 0, 2) && t[2] == ':' && Digits(t, 3, 2) && t[5] == ':' &&
         Digits(t, 6, 2) && Number(t, 0, 2) <= 23 && Number(t, 3, 2) <= 59 && Number(t, 6, 2) <= 59;
}

// The whole text as a number, or nullopt.
std::optional<double> WholeNumber(const std::string& text) {
  // stod throws on text with no number or on overflow, and both become nullopt. A used count short
  // of the size rejects trailing text such as "20x".
  try {
    size_t used = 0;
    const double value = std::stod(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The eight fields as they stand, or a reason.
std::optional<std::vector<std::string>> Fields(const std::string& text, std::string& why) {
  std::string line = text;
  // Trailing CR, LF and blanks are dropped, so a file ending in "\r\n" is judged by its closing
  // quote.
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
    line.pop_back();
  }
  // A result line opens with a quote. A NUL or a second line inside it marks some other kind of
  // file, such as a binary header.
  if (line.empty() || line.front() != '"' ||
      line.find_first_of(std::string(1, '\0') + "\n") != std::string::npos) {
    why = "not a result file";
    return std::nullopt;
  }
  // Every field that is text is quoted, and none holds a quote: an odd count
  // or an open last field is a file cut short.
  if (line.back() != '"' || std::count(line.begin(), line.end(), '"') % 2 != 0) {
    why = "cut short";
    return std::nullopt;
  }
  ItemReader reader(line);
  // At most nine items are read, which is enough to tell a line with too many fields from one that
  // is exactly right. The test's seven-field line gives "cut short: 7 of the 8 fields".
  std::vector<std::string> fields;
  while (!reader.AtEnd() && fields.size() <= kFieldCount) fields.push_back(reader.NextItem());
  if (fields.size() != kFieldCount) {
    why = fields.size() < kFieldCount
              ? "cut short: " + std::to_string(fields.size()) + " of the 8 fields"
              : "not a result file: more than 8 fields";
    return std::nullopt;
  }
  return fields;
}

std::string CheckedFields(const std::vector<std::string>& f) {
  // Checks run in order and the first failure gives the reason. An empty string means every check
  // passed.
  if (f[0].size() > kLongestName) return "the candidate's name is longer than 30 characters";
  if (!IsDate(f[2])) return "the date is not a date";
  if (!IsTime(f[3])) return "the time is not a time of day";
  const auto wpm = WholeNumber(f[4]);
  // NaN fails here too, because NaN never equals its own floor. "-5" fails the lower bound.
  if (!wpm || *wpm != std::floor(*wpm) || *wpm < 5 || *wpm > 40) {
    return "the speed is not 5 to 40 words a minute";
  }
  const auto seconds = WholeNumber(f[5]);
  // "nan" fails isfinite and "1e38" fails the 86400-second cap. Zero is rejected.
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > 24 * 3600) {
    return "the total time is not 0 to 24 hours";
  }
  if (f[6].empty()) return "there is no test text";
  return "";
}

// Text of the result files (code page 437) as the user's terminal shows it,
// cut or padded to `width` characters.
std::string Shown(const std::string& text, size_t width, const ReportStyle& style) {
  // A width of 0 means no cut and no padding. The cut and the padding count code-page bytes, one
  // per character, so a UTF-8 result still fills exactly `width` columns.
  const std::string cut = width == 0 ? text : text.substr(0, width);
  std::string out;
  if (style.utf8) {
    out = Cp437ToUtf8(cut);
  } else {
    for (char c : cut) out.push_back(Cp437ToAscii(static_cast<uint8_t>(c)));
  }
  if (cut.size() < width) out.append(width - cut.size(), ' ');
  return out;
}

// Text already as wide as `width`, or wider, comes back whole and widens its column.
std::string Padded(std::string text, size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string blanks(width - text.size(), ' ');
  return right ? blanks + text : text + blanks;
}

// Rounds to whole seconds first. 125.6 gives 126, shown as "2:06", and 86399 gives "1439:59".
std::string MinutesAndSeconds(double seconds) {
  const long whole = std::lround(seconds);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%ld:%02ld", whole / 60, whole % 60);
  return buffer;
}

bool IsLong(const ResultRow& row) {
  return row.record.testText.size() > kLongestSingleScore;
}

std::string Percent(double value) {
  return FixedText(value, 5, 1);
}

// The count of errors over every symbol of the test text, blanks included, for example "0/30".
std::string Errors(const ResultRow& row) {
  return std::to_string(row.score.errors) + "/" + std::to_string(row.record.testText.size());
}

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles each quote. Smith, "Jo"
// becomes "Smith, ""Jo""".
std::string CsvField(const std::string& text) {
  std::string utf8 = Cp437ToUtf8(text);
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// If the string is all blanks, find gives npos and the whole string is erased.
std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

}  // namespace

std::optional<TestRecord> ReadResultFile(const std::string& text, std::string& why) {
  // The size is checked before any copy or scan of the text.
  if (text.size() > kLargestResultFile) {
    why = "too long for a result file";
    return std::nullopt;
  }
  const auto fields = Fields(text, why);
  if (!fields) return std::nullopt;
  // On success `why` is left empty.
  why = CheckedFields(*fields);
  if (!why.empty()) return std::nullopt;
  TestRecord record;
  // The record is parsed again from the whole text; the split fields served only for the checks.
  ParseRecord(text, record);
  return record;
}

ResultRow RowOf(const std::string& file, const TestRecord& record) {
  return {file, record, ScoreTest(record.testText, record.answer)};
}

void SortByDateAndTime(std::vector<ResultRow>& rows) {
  // The key is YYYYMMDD, then the time, then the file name. Every part has a fixed width once
  // IsDate and IsTime have passed, so string order is time order: "12-31-2025" becomes "20251231",
  // which sorts before "20260102".
  auto key = [](const ResultRow& r) {
    const std::string& d = r.record.date;  // MM-DD-YYYY
    return d.substr(6, 4) + d.substr(0, 2) + d.substr(3, 2) + r.record.time + r.file;
  };
  // Equal keys keep their input order. The key is built afresh on each comparison.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const ResultRow& a, const ResultRow& b) { return key(a) < key(b); });
}

std::string ResultTable(const std::vector<ResultRow>& rows, const std::string& examiner,
                        const ReportStyle& style) {
  // A width of 0 shows the examiner's name whole, without padding.
  std::string out = "Results protected by " + Shown(examiner, 0, style) + ": " +
                    std::to_string(rows.size()) + " file" + (rows.size() == 1 ? "" : "s") +
                    ". Score: the trainer's positional score,\n" +
                    "symbol by symbol, as the review shows it (a test of more than " +
                    std::to_string(kLongestSingleScore) + " symbols\nhas six block scores).\n\n";
  out += Padded("File", 13, false) + Padded("Candidate", 18, false) + Padded("Date", 12, false) +
         Padded("Time", 5, false) + Padded("WPM", 5, true) + Padded("mm:ss", 9, true) +
         Padded("Score", 8, true) + Padded("Errors", 10, true) + "\n";
  for (const ResultRow& r : rows) {
    const TestRecord& t = r.record;
    // 13 + 18 + 12 + 5 + 5 + 9 + 8 + 10 = 80 columns at the most.
    std::string line = Shown(r.file, 12, style) + " " + Shown(t.candidate, 17, style) + " " +
                       t.date + "  " + t.time.substr(0, 5) +
                       Padded(std::to_string(t.wordsPerMinute), 5, true) +
                       Padded(MinutesAndSeconds(t.elapsedSeconds), 9, true) + "  ";
    // A long test puts "blocks" in the Score column and its six figures on the line below.
    if (IsLong(r)) {
      line += "blocks";
    } else {
      line += Percent(r.score.percent) + "%" + Padded(Errors(r), 10, true);
    }
    out += line + "\n";
    if (IsLong(r)) {
      std::string blocks = "             Blocks:";
      // Blocks are read from index 1 to 6; index 0 is not shown.
      for (int b = 1; b <= 6; ++b) {
        blocks += "  " + std::to_string(b) + " " + Percent(r.score.blocks[b]) + "%";
      }
      out += blocks + "\n";
    }
  }
  return out;
}

std::string ResultCsv(const std::vector<ResultRow>& rows) {
  // Fifteen columns. Every row fills all of them, leaving blank the ones that do not apply.
  std::string out =
      "file,candidate,date,time,wpm,seconds,score,errors,symbols,block1,block2,block3,block4,"
      "block5,block6\r\n";
  for (const ResultRow& r : rows) {
    const TestRecord& t = r.record;
    char seconds[32];
    // %.7g writes 60 as "60" and 125.6 as "125.6", with no trailing zeros.
    std::snprintf(seconds, sizeof seconds, "%.7g", t.elapsedSeconds);
    out += CsvField(r.file) + "," + CsvField(t.candidate) + "," + CsvField(t.date) + "," +
           CsvField(t.time) + "," + std::to_string(t.wordsPerMinute) + "," + seconds + ",";
    // A long test leaves score and errors empty and fills the six blocks. A short test does the
    // reverse, so the test's row ends "80.0,1,5,,,,,,".
    if (IsLong(r)) {
      out += ",," + std::to_string(t.testText.size());
      for (int b = 1; b <= 6; ++b) out += "," + Trimmed(Percent(r.score.blocks[b]));
    } else {
      out += Trimmed(Percent(r.score.percent)) + "," + std::to_string(r.score.errors) + "," +
             std::to_string(t.testText.size()) + ",,,,,,";
    }
    out += "\r\n";
  }
  return out;
}

std::string MostOftenTakenFor(const SymbolLine& line) {
  const char symbol = line.symbol;
  const char worst = line.worst;
  const int count = line.worstCount;
  // A count of 0 means the symbol was never missed or misread.
  if (count == 0) return "-";
  const std::string times = std::to_string(count) + (count == 1 ? " time" : " times");
  const std::string sent = DisplayFormOf(std::string(1, symbol));
  // A `worst` of '\0' with a count above 0 means outright misses outnumbered any one misreading.
  if (worst == '\0') return sent + " missed " + times;
  const std::string as =
      worst == ' ' ? "a blank" : Cp437ToUtf8(DisplayFormOf(std::string(1, worst)));
  return sent + " as " + as + " " + times;
}

namespace {

// A bar of `width` cells for a share from 0 to 1: eighths of a block where
// the terminal shows them, whole '#' otherwise.
std::string Bar(double share, int width, const ReportStyle& style) {
  // With share 0.33 and width 20, lround(52.8) gives 53 eighths. In ASCII, (53+4)/8 gives 7 '#'.
  // In UTF-8 it gives 6 full blocks plus the fifth-eighth part, 7 cells, and both pad to 20 cells.
  const int eighths = static_cast<int>(std::lround(share * width * 8));
  std::string out;
  if (!style.utf8) {
    const int whole = (eighths + 4) / 8;
    return std::string(static_cast<size_t>(whole), '#') +
           std::string(static_cast<size_t>(width - whole), ' ');
  }
  // Index 0 is never picked, because a part is added only when the remainder is nonzero.
  static const char* const kParts[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
  for (int k = 0; k < eighths / 8; ++k) out += "█";
  int used = eighths / 8;
  if (eighths % 8 != 0) {
    out += kParts[eighths % 8];
    ++used;
  }
  return out + std::string(static_cast<size_t>(width - used), ' ');
}

}  // namespace

std::string MissesSection(const std::vector<ResultRow>& rows, const ReportStyle& style) {
  MissTally tally;
  int leftOut = 0;
  for (const ResultRow& r : rows) {
    // These are the cells of a full table. A text and an answer of 6500 symbols each make about 42
    // million cells, over the limit, so that result is counted in leftOut and skipped.
    if ((r.record.testText.size() + 1) * (r.record.answer.size() + 1) > kLargestAlignment) {
      ++leftOut;
      continue;
    }
    TallyAnswer(r.record.testText, r.record.answer, tally);
  }
  std::string out =
      "\nWhich symbols the class misses, weakest first. For these figures each answer\n"
      "is aligned with its text by the fewest edits, so a symbol left out or put in\n"
      "counts once; the Score above stays positional.\n\n"
      "Symbol   Sent  Right     %  Copied right          Most often\n";
  for (const SymbolLine& line : WeakestFirst(tally)) {
    // TallyAnswer raises `sent` for each symbol it enters, so `sent` is at least 1 and the
    // division is defined.
    const double share = static_cast<double>(line.tally.right) / line.tally.sent;
    out += Padded(DisplayFormOf(std::string(1, line.symbol)), 6, false) +
           Padded(std::to_string(line.tally.sent), 7, true) +
           Padded(std::to_string(line.tally.right), 7, true) + " " + Percent(100.0 * share) + "  " +
           Bar(share, 20, style) + "  " + MostOftenTakenFor(line) + "\n";
  }
  // Answer symbols that the alignment matched to no sent symbol.
  if (tally.extra > 0) {
    out += "\n" + std::to_string(tally.extra) +
           (tally.extra == 1 ? " symbol was copied that was" : " symbols were copied that were") +
           " never sent.\n";
  }
  if (leftOut > 0) {
    out += std::to_string(leftOut) + " result" + (leftOut == 1 ? " is" : "s are") +
           " too long to align and left out of these figures.\n";
  }
  return out;
}

}  // namespace keylark
