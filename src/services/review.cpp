/*
 * Shows a test record as pairs of rows, each 60-character line of the sent text above the same
 * line of the answer, with errors coloured, and scrolls it by arrow keys, page keys and wheel
 * until Esc. R opens a score window and P prints a report; both save the screen below the menu bar
 * first and restore it afterwards. Scoring is positional: FilledAnswer pads the answer with filler
 * to the test's length, so a missing character counts as wrong. Texts longer than 3500 characters
 * are reported as six 600-character blocks instead of one percentage.
 */
#include "services/review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/format.h"
#include "core/frame.h"
#include "guidance/hints.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "services/errors.h"
#include "services/printing.h"
#include "toolkit/screen_area.h"
#include "toolkit/window.h"

namespace keylark {
namespace {

// Each line of the comparison holds this many characters and takes two screen rows, test then
// answer.
constexpr int kLineWidth = 60;
// The review's windows are taken away again from everything below the menu bar.
constexpr ScreenRect kBelowMenuBar{.top = 3, .left = 1, .bottom = 25, .right = 80};
constexpr ScreenRect kResultsWindow{.top = 9, .left = 9, .bottom = 16, .right = 70};

// Cuts or pads to exactly width, so the labels after a field keep their columns whatever the field
// held.
std::string Field(const std::string& s, size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// Right-aligned in width; a wider number is written whole, so 119 in a width of 2 gives "119".
std::string Right(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%*d", width, value);
  return buffer;
}

// A speed the trainer could have sent at fills its two places; any other
// number read from a file is marked, never run over the labels beside it.
std::string SpeedText(int wordsPerMinute) {
  return wordsPerMinute >= 1 && wordsPerMinute <= 99 ? Right(wordsPerMinute, 2) : "**";
}

// Minutes and seconds of a test shorter than a day (the clock the time is
// taken from turns over at midnight); "--:--" for a number that is none, and
// "**:**" for a time no test takes.
std::string TotalTime(double seconds) {
  if (!std::isfinite(seconds)) return "--:--";
  if (seconds < 0 || seconds >= 86400) return "**:**";
  // For example, 125.6 rounds to 126 and gives " 2: 6"; 7199.4 gives "119:59", since minutes are
  // not capped at two places.
  const long whole = std::lround(seconds);
  return Right(static_cast<int>(whole / 60), 2) + ":" + Right(static_cast<int>(whole % 60), 2);
}

// The date is the platform's ten characters; a longer one from a file is cut.
std::string HeaderLine1(const TestRecord& r) {
  return "Test by: " + Field(r.candidate, 40) + " Date: " + r.date.substr(0, 10) +
         " Time: " + r.time.substr(0, 5);
}

std::string HeaderLine2(ProgramState& st, const std::string& fileName, const TestRecord& r) {
  return " File: " + Field(fileName, 12) + "   W.P.M: " + SpeedText(r.wordsPerMinute) + "     " +
         " Total Time (mm:ss):" + TotalTime(r.elapsedSeconds) +
         "      Video: " + st.Settings.VideoText;
}

void Put(ProgramState& st, int fg, int bg, uint8_t ch) {
  st.Colour(fg, bg);
  st.Write(std::string(1, static_cast<char>(ch)));
}

void DrawComparison(ProgramState& st, const std::string& test, const std::string& answer,
                    int& topRow, int rowsNeeded) {
  // Keeps the window within the comparison: no lower than its last 14 rows, and 0 when there are
  // fewer than 14.
  if (topRow > rowsNeeded - 14) topRow = rowsNeeded - 14;
  if (topRow < 0) topRow = 0;
  const ColourScheme& c = st.ColourScheme;
  const size_t total = test.size() + answer.size();
  for (int row = 9; row <= 22; ++row) {
    // d counts comparison rows from the top of the whole comparison; an even d is the test half of
    // line d/2, an odd one the answer half. With topRow 2, screen row 9 shows the test half of
    // line index 1.
    const int d = topRow + row - 9;
    const int line = d / 2;
    st.Normal();
    st.At(row, 2);
    // Only every fifth line is numbered, on both of its rows; row 9 then gets "Line #" written
    // over its number column.
    st.Write((line + 1) % 5 == 0 ? Right(line + 1, 2) : std::string(6, ' '));
    if (row == 9) st.WriteAt(9, 2, "Line #");
    st.At(row, 10);
    const bool testRow = (d % 2) == 0;
    const std::string& text = testRow ? test : answer;
    for (int k = 0; k < kLineWidth; ++k) {
      const size_t i = static_cast<size_t>(line) * kLineWidth + static_cast<size_t>(k);
      if (i >= text.size()) {
        // Past the end of its text, a row is filled out with solid blocks.
        Put(st, 1, c.NormalBackground, 219);
        continue;
      }
      const auto ch = static_cast<uint8_t>(text[i]);
      // A carriage return is drawn as character 20 in the marker colours.
      if (ch == 13) {
        Put(st, c.MarkerForeground, c.HintBackground, 20);
        continue;
      }
      // The end mark is drawn, the rest of the row up to column 69 is blanked, and nothing further
      // of that line is drawn.
      if (ch == kEndMark) {
        Put(st, c.MarkerForeground, c.HintBackground, kEndMark);
        const int column = st.Screen().CursorColumn();
        if (column <= 69) st.Write(std::string(static_cast<size_t>(70 - column), ' '));
        break;
      }
      // Test rows are black on colour 7; on answer rows, filler is 5 on 3, a match with the test
      // is black on the hint background, and anything else is white on 5.
      if (testRow) {
        Put(st, 0, 7, ch);
      } else if (ch == kFillerChar) {
        Put(st, 5, 3, ch);
      } else if (i < test.size() && test[i] == text[i]) {
        Put(st, 0, c.HintBackground, ch);
      } else {
        Put(st, 15, 5, ch);
      }
    }
    st.Normal();
    const size_t lastPosition = static_cast<size_t>(line + 1) * kLineWidth;
    // Except on the first row, drawing stops once this line's end lies past the two texts'
    // combined length, so rows below it are not redrawn.
    if (row != 9 && lastPosition > total) break;
  }
}

// Emits the score lines either to the screen from row and column, or appended to out with indent
// and CRLF when print is set. Up to 3500 characters gives the score and error count; longer texts
// give three lines pairing blocks 1 and 2, 3 and 4, 5 and 6.
void ResultsLines(ProgramState& st, const std::string& test, const TestScore& score, int row,
                  int column, const std::string& indent, bool print, std::string* out) {
  auto emit = [&](const std::string& line) {
    if (print) {
      *out += indent + line + "\r\n";
    } else {
      st.WriteAt(row++, column, line);
    }
  };
  if (test.size() <= 3500) {
    emit("Score: " + FixedText(score.percent, 5, 1) + "%");
    if (!print) ++row;  // a blank row between the two in the window
    emit("Errors:" + NumberText(score.errors) + "out of" +
         NumberText(static_cast<double>(test.size())) + "symbols.");
    return;
  }
  for (int b = 1; b <= 5; b += 2) {
    std::string line =
        "Results Block #" + std::to_string(b) + "  " + FixedText(score.blocks[b], 5, 1) + "%  ";
    // The printed line puts three more blanks between the two blocks of a pair.
    if (print) line += "   ";
    line += "Results Block #" + std::to_string(b + 1) + "  " +
            FixedText(score.blocks[b + 1], 5, 1) + "%";
    emit(line);
  }
}

void ResultsWindow(ProgramState& st, const std::string& test, const std::string& answer) {
  TextScreen& s = st.Screen();
  ScreenAreaBuffer saved;
  // Rows 3 to 25 are saved before the window is drawn and restored after the key, so the
  // comparison shows again as it was.
  SaveScreenArea(s, kBelowMenuBar, saved, ScreenSegment(s));
  DrawDialog(s, kResultsWindow, " Results ");
  ResultsLines(st, test, ScoreTest(test, answer), 11, 15, "", false, nullptr);
  st.WriteAt(15, 32, "Press <ANY_KEY> to continue . . .");
  st.Pc().WaitKey();
  RestoreScreenArea(s, kBelowMenuBar, saved, ScreenSegment(s));
}

// Splits into 72-character lines, each indented three blanks and ended by CRLF. Because start may
// equal the size, a text of 144 characters ends with an empty third line, and an empty text gives
// one empty line.
std::string Pieces(const std::string& text) {
  std::string out;
  for (size_t start = 0; start <= text.size(); start += 72) {
    out += "   " + text.substr(start, 72) + "\r\n";
  }
  return out;
}

// Every text of the report that came from the keyboard or a file goes through
// PrintableText: the printer obeys the report's own codes only.
std::string Report(ProgramState& st, const std::string& fileName, const TestRecord& r,
                   const std::string& answer) {
  const std::string test = r.testText;
  const TestScore score = ScoreTest(test, answer);
  auto bold = [](const std::string& text) {
    return escp::kDoubleStrikeOn + text + escp::kDoubleStrikeOff + "\r\n";
  };
  std::string out = PrintoutHeading();
  out += " " + PrintableText(HeaderLine1(r)) + "\r\n";
  out += PrintableText(HeaderLine2(st, fileName, r)) + "\r\n";
  out += "\r\n";
  out += "      " + bold("This was the test:-");
  out += Pieces(PrintableText(test));
  // A long test takes a form feed and a second-page heading before the answers, with the
  // candidate's field cut to 38.
  if (test.size() > 3500) {
    out += std::string(escp::kFormFeed) + "\r\n";
    out += PrintableText("Page 2 by: " + Field(r.candidate, 38) + " Date: " + r.date.substr(0, 10) +
                         " Time: " + r.time.substr(0, 5)) +
           "\r\n";
  }
  out += "\r\n      " + bold("These were the answers:-");
  out += Pieces(PrintableText(answer));
  out += "\r\n" + bold("      SUMMARY of RESULTS :-");
  ResultsLines(st, test, score, 0, 0, "   ", true, &out);
  out += std::string(escp::kFormFeed) + "\r\n";
  return out;
}

void Printout(ProgramState& st, const std::string& fileName, const TestRecord& r,
              const std::string& answer) {
  TextScreen& s = st.Screen();
  ScreenAreaBuffer saved;
  SaveScreenArea(s, kBelowMenuBar, saved, ScreenSegment(s));
  OpenPrintWindow(st, " Print Results ");
  if (PrinterReady(st)) {
    // The title carries the candidate's name, so it is made printable like the report.
    PrintReport(st, Report(st, fileName, r, answer), PrintableText("Test by " + r.candidate));
  }
  RestoreScreenArea(s, kBelowMenuBar, saved, ScreenSegment(s));
}

// The arrows move a line pair, the page keys seven; the comparison stops at
// its first and last pairs.
void Scroll(unsigned char scan, int& topRow, int rowsNeeded) {
  if (scan == key::kUp) {
    // An arrow moves one line pair; with 20 rows needed, topRow runs over 0, 2, 4 and 6.
    if (topRow > 1) topRow -= 2;
  } else if (scan == key::kDown) {
    if (topRow < rowsNeeded - 14) topRow += 2;
  } else if (scan == key::kPgUp) {
    topRow = std::max(topRow - 14, 0);
  } else if (scan == key::kPgDn) {
    // Page down is clamped so the last page fills the window; a negative result with fewer than 14
    // rows is raised to 0 by DrawComparison.
    topRow += 14;
    if (topRow + 14 > rowsNeeded) topRow = rowsNeeded - 14;
  }
}

// A notch of the wheel scrolls as an arrow does; a click does nothing here.
void ScrollByWheel(const MouseEvent& event, int& topRow, int rowsNeeded) {
  if (!event.IsWheel()) return;
  const unsigned char scan = event.kind == MouseEvent::Kind::WheelUp ? key::kUp : key::kDown;
  // Each notch of one wheel event counts as one arrow press.
  for (int n = 0; n < event.steps; ++n) Scroll(scan, topRow, rowsNeeded);
}

}  // namespace

std::string FilledAnswer(const std::string& testText, const std::string& answer) {
  std::string out = answer;
  // Only a shorter answer is changed; a longer one is kept, and ScoreTest reads only the test's
  // length of it.
  if (out.size() < testText.size()) out.resize(testText.size(), static_cast<char>(kFillerChar));
  return out;
}

TestScore ScoreTest(const std::string& testText, const std::string& answer) {
  TestScore s;
  const std::string filled = FilledAnswer(testText, answer);
  const size_t n = testText.size();
  // i is 1-based so that a block ends where i is a multiple of 600.
  for (size_t i = 1; i <= n; ++i) {
    if (filled[i - 1] == testText[i - 1]) {
      ++s.correct;
    } else {
      ++s.wrong;
    }
    if (i % 600 == 0 && i / 600 <= 6) {
      // correct/6 is the percentage of a 600-character block. For texts over 3500 the count
      // restarts at each block, so a 3600-character text's percent and errors cover only the last
      // 600 characters; ResultsLines shows those texts by blocks.
      s.blocks[i / 600] = s.correct / 6.0;
      if (n > 3500) s.correct = 0;
    }
  }
  // An empty test scores 0 instead of dividing by zero.
  s.percent = n == 0 ? 0 : 100.0 * s.correct / static_cast<double>(n);
  s.errors = static_cast<int>(n) - s.correct;
  return s;
}

void ReviewTestResults(ProgramState& st, std::string& fileName, TestRecord& record) {
  // Esc as the file name means none, and the record passed in is shown as it is.
  if (fileName == key::kEscText) fileName.clear();
  if (!fileName.empty()) LoadTestRecord(st, fileName, record);
  // Whatever error class loading left behind is cleared before the review starts.
  st.ErrorClass = ErrorClass::None;
  TextScreen& s = st.Screen();
  ShowHint(st, hint::kScrollResultsOrPrint);
  st.Normal();
  // The header rows are cleared inside a scroll region of rows 5 to 23; the comparison then uses
  // rows 9 to 22, which stays set until Esc resets it.
  s.SetScrollRegion(5, 23);
  ClearRows(st, 5, 23);
  st.WriteAt(6, 2, HeaderLine1(record));
  // The second header line is cut to the screen's 80 columns.
  st.WriteAt(7, 1, HeaderLine2(st, fileName, record).substr(0, 80));
  s.SetScrollRegion(9, 22);
  st.Colour(0, 7);
  // The legend uses the same colours as DrawComparison uses for test rows, answer rows and errors.
  st.WriteAt(9, 71, "  Test  ");
  st.Colour(0, st.ColourScheme.HintBackground);
  st.WriteAt(10, 71, " Answer ");
  st.Colour(15, 5);
  st.WriteAt(11, 71, " Error! ");
  st.Normal();
  const std::string& test = record.testText;
  // The padded answer is used for the screen, the score window and the printout alike.
  const std::string answer = FilledAnswer(test, record.answer);
  // Lines round up: 30 characters make 1 line and 2 rows, 600 make 10 lines and 20 rows.
  const int lines = static_cast<int>((test.size() + kLineWidth - 1) / kLineWidth);
  const int rowsNeeded = 2 * lines;
  int topRow = 0;
  // The cursor stays hidden after the review ends.
  s.ShowCursor(false);
  for (;;) {
    DrawComparison(st, test, answer, topRow, rowsNeeded);
    const Input in = st.Pc().WaitInput();
    const std::string& k = in.key;
    if (in.mouse) {
      ScrollByWheel(*in.mouse, topRow, rowsNeeded);
    } else if (key::IsExtended(k)) {
      // The second byte of an extended key is its scan code.
      Scroll(static_cast<unsigned char>(k[1]), topRow, rowsNeeded);
    } else if (k == key::kEscText) {
      s.ResetScrollRegion();
      return;
    } else if (UpperCase(k) == "R") {
      ResultsWindow(st, test, answer);
    } else if (UpperCase(k) == "P") {
      Printout(st, fileName, record, answer);
    }
  }
}

}  // namespace keylark
