/*
 * Tests positional scoring and the review screen through a harness that scripts keys and mouse
 * events and records screen and printer. A review that is never sent Esc ends when the script runs
 * out and WaitInput throws ScriptExhausted, so those tests expect the throw and then read what was
 * drawn. ReviewTest's record is shown from memory with an empty file name, while the other tests
 * load records from files put into the harness.
 */
#include "services/review.h"

#include "scenarios/golden.h"
#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;
using testing::MatchesGoldenScreen;

TEST(ScoreTest, PositionalComparison) {
  struct Case {
    std::string test;
    std::string answer;
    double percent;
    int errors;
  };
  const std::string thirty = "ABCDE FGHIJ KLMNO PQRST UVWXY ";
  const Case cases[] = {
      {thirty, thirty, 100.0, 0},
      {thirty, "", 0.0, 30},
      {"ABCDE ", "ACDE ", 100.0 / 6, 5},  // a missing character shifts the rest
      {"ABC", "ABCXYZ", 100.0, 0},        // extra characters are not scored
      {std::string(500, 'A'), std::string(400, 'A'), 80.0, 100},
  };
  for (const auto& c : cases) {
    const TestScore s = ScoreTest(c.test, c.answer);
    EXPECT_NEAR(s.percent, c.percent, 1e-9) << c.answer;
    EXPECT_EQ(s.errors, c.errors) << c.answer;
  }
}

TEST(ScoreTest, BlocksOfSixHundredForLongTexts) {
  const std::string exact(3500, 'E');
  // 3500 characters still take the single-percentage path.
  EXPECT_NEAR(ScoreTest(exact, exact).percent, 100.0, 1e-9);
  std::string test(3600, 'E');
  std::string answer = test;
  // Every second position from 600 to 1198 is wrong, 300 of block 2's 600, so it scores 50% while
  // blocks 1 and 6 stay at 100.
  for (int i = 600; i < 1200; i += 2) answer[static_cast<size_t>(i)] = 'T';  // block 2 half wrong
  const TestScore s = ScoreTest(test, answer);
  EXPECT_NEAR(s.blocks[1], 100.0, 1e-9);
  EXPECT_NEAR(s.blocks[2], 50.0, 1e-9);
  EXPECT_NEAR(s.blocks[6], 100.0, 1e-9);
}

class ReviewTest : public ::testing::Test {
 protected:
  Harness h;
  TestRecord r;
  void SetUp() override {
    r.candidate = "Jo Bloggs";
    r.date = "12-12-2026";
    r.time = "10:00:05";
    r.wordsPerMinute = 12;
    r.elapsedSeconds = 125.6F;
    r.testText = "ABCDE FGHIJ KLMNO PQRST UVWXY ";
    r.answer = "ABCDE FGHXJ";
  }
  // Used with scripts that end in Esc, so ReviewTestResults returns normally.
  void Review(const std::string& keys) {
    h.pc.Type(keys);
    std::string name;
    ReviewTestResults(h.st, name, r);
  }
};

TEST_F(ReviewTest, HeaderComparisonAndLegend) {
  h.pc.Type("");
  std::string name;
  // With an empty script the comparison is drawn once before the first wait throws.
  EXPECT_THROW(ReviewTestResults(h.st, name, r), ScriptExhausted);
  EXPECT_EQ(h.Text(6, 2, 49), "Test by: Jo Bloggs" + std::string(31, ' '));
  EXPECT_NE(h.Row(6).find(" Date: 12-12-2026 Time: 10:00"), std::string::npos);
  // 125.6 seconds rounds to 126, shown as " 2: 6".
  EXPECT_NE(h.Row(7).find("   W.P.M: 12      Total Time (mm:ss): 2: 6      Video: OFF"),
            std::string::npos);
  EXPECT_EQ(h.Text(9, 2, 6), "Line #");
  EXPECT_EQ(h.Text(9, 10, 30), r.testText);
  EXPECT_EQ(h.Attr(9, 10), Harness::A(0, 7));
  EXPECT_EQ(h.Text(10, 10, 11), "ABCDE FGHXJ");
  // A correct answer character takes the hint background, which is 3 in the harness's colour
  // scheme.
  EXPECT_EQ(h.Attr(10, 10), Harness::A(0, 3));
  EXPECT_EQ(h.Attr(10, 19), Harness::A(15, 5));  // X is wrong
  // The answer has 11 characters, so column 21 holds the first filler.
  EXPECT_EQ(h.pc.Screen().CharAt(10, 21), 176);  // filler
  EXPECT_EQ(h.Attr(10, 21), Harness::A(5, 3));
  // Column 40 is index 30, just past the 30-character test text.
  EXPECT_EQ(h.pc.Screen().CharAt(9, 40), 219);  // past the end of the text
  EXPECT_EQ(h.Text(9, 71, 8), "  Test  ");
  EXPECT_EQ(h.Text(11, 71, 8), " Error! ");
}

TEST_F(ReviewTest, ResultsWindowAndPrintout) {
  r.answer = r.testText;
  h.pc.Type("r");
  std::string name;
  EXPECT_THROW(ReviewTestResults(h.st, name, r), ScriptExhausted);
  EXPECT_EQ(h.Text(11, 15, 13), "Score: 100.0%");
  EXPECT_EQ(h.Text(13, 15, 28), "Errors: 0 out of 30 symbols.");
  // r and x open and close the score window, p and y start printing, the blank answers the key
  // prompt after printing, the second x is ignored by the review, and Esc ends it.
  Review("rxpy x{Esc}");
  const std::string& printed = h.pc.TestPrinter().Output();
  EXPECT_NE(printed.find("\x0e         VANTRELL SOFTWARE\x14\r\n"), std::string::npos);
  EXPECT_NE(printed.find("\x1bGThis was the test:-\x1bH\r\n   ABCDE FGHIJ"), std::string::npos);
  EXPECT_NE(printed.find("   Score: 100.0%\r\n   Errors: 0 out of 30 symbols.\r\n"),
            std::string::npos);
  // Leaving by Esc sets the scroll region back to the whole screen.
  EXPECT_EQ(h.pc.Screen().ScrollBottom(), 25);
}

TEST_F(ReviewTest, PrinterNotReadyIsReportedAndCanBeGivenUp) {
  // With every probe failing, y leads to the printer-error question and n gives up; the second
  // harness says n to the ready question itself. Neither prints anything.
  h.pc.TestPrinter().FailWith(27);
  Review("pyn{Esc}");
  EXPECT_EQ(h.pc.TestPrinter().Output(), "");
  Harness g;
  g.pc.Type("pn{Esc}");
  std::string name;
  ReviewTestResults(g.st, name, r);
  EXPECT_EQ(g.pc.TestPrinter().Output(), "");
}

TEST_F(ReviewTest, ScrollingStopsAtBothEnds) {
  r.testText = std::string(600, 'A');  // 10 lines, 20 rows
  r.answer = r.testText;
  h.pc.Type("{Up}{PgDn}{PgDn}{Down}");
  std::string name;
  EXPECT_THROW(ReviewTestResults(h.st, name, r), ScriptExhausted);
  EXPECT_EQ(h.Text(21, 2, 2), "10");  // the last pair on rows 21 and 22
  EXPECT_EQ(h.Text(22, 2, 2), "10");
  EXPECT_EQ(h.Text(11, 2, 2), " 5");
}

TEST_F(ReviewTest, LoadsTheRecordFromItsFile) {
  // The test "E E" against the answer "E T" gets 2 of 3 positions right, 66.7%.
  h.Put("R1.MRR", "\"Ann\",\"Bob\",\"01-02-2026\",\"09:08:07\",20,60,\"E E\",\"E T\"\r\n");
  h.pc.Type("r");
  std::string name = "R1.MRR";
  EXPECT_THROW(ReviewTestResults(h.st, name, r), ScriptExhausted);
  EXPECT_EQ(r.candidate, "Ann");
  EXPECT_EQ(h.Text(11, 15, 12), "Score:  66.7");
}

TEST_F(ReviewTest, TheWheelScrollsALinePairANotchAndStopsAtBothEnds) {
  r.testText = std::string(600, 'A');  // 10 lines, 20 rows: the top row goes from 0 to 6
  r.answer = r.testText;
  struct Case {
    const char* script;
    int rowOfLine5;  // where the number of line 5 shows
  };
  const Case cases[] = {
      {"", 17},
      {"{WheelDown 15,30}", 15},
      {"{WheelDown 15,30}{WheelDown 15,30}{WheelDown 15,30}{WheelDown 15,30}", 11},
      {"{WheelDown 15,30}{WheelDown 15,30}{Wait 1}{WheelUp 15,30}", 15},
      {"{WheelUp 15,30}", 17},
      {"{WheelDown 15,30}{Down}", 13},
      {"{Click 15,30}{DoubleClick 20,12}", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Harness g;
    g.pc.Type(c.script);
    std::string name;
    EXPECT_THROW(ReviewTestResults(g.st, name, r), ScriptExhausted);
    EXPECT_EQ(g.Text(c.rowOfLine5, 2, 2), " 5");
    EXPECT_EQ(g.Text(c.rowOfLine5 + 1, 2, 2), " 5");
    EXPECT_EQ(g.pc.KeysLeft(), 0U);
  }
}

// A result file from outside: every field stays in its place, and a number
// no test can have is marked instead of printed as it comes.
TEST(ReviewOfAFileFromOutside, FieldsAreHeldToTheirPlaces) {
  Harness h;
  // A 300-character name and date, a negative speed and a huge time must still leave every header
  // field in its column, checked against a stored screen.
  h.Put("HOSTILE.MRR", "\"" + std::string(300, 'N') + "\",\"Ex\",\"" + std::string(300, '1') +
                           "\",\"10:00:00\",-5,1e38,\"ABCDE \",\"ABXDE\"\r\n");
  std::string name = "HOSTILE.MRR";
  TestRecord r;
  EXPECT_THROW(ReviewTestResults(h.st, name, r), ScriptExhausted);
  EXPECT_TRUE(MatchesGoldenScreen(h.pc, "review_hostile_fields"));

  struct Case {
    const char* speed;
    const char* seconds;
    const char* shown;  // speed and time as the header's second line shows them
  };
  const Case cases[] = {
      {"12", "125.6", "W.P.M: 12      Total Time (mm:ss): 2: 6 "},
      {"99999", "nan", "W.P.M: **      Total Time (mm:ss):--:-- "},
      {"0", "-inf", "W.P.M: **      Total Time (mm:ss):--:-- "},
      {"40", "-3", "W.P.M: 40      Total Time (mm:ss):**:** "},
      {"5", "86400", "W.P.M:  5      Total Time (mm:ss):**:** "},
      {"5", "7199.4", "W.P.M:  5      Total Time (mm:ss):119:59 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    Harness g;
    g.Put("R.MRR", std::string("\"Jo\",\"Ex\",\"12-12-2026\",\"10:00:00\",") + c.speed + "," +
                       c.seconds + ",\"E\",\"E\"\r\n");
    std::string file = "R.MRR";
    TestRecord record;
    EXPECT_THROW(ReviewTestResults(g.st, file, record), ScriptExhausted);
    // Column 23 is where "W.P.M" starts: 7 characters of " File: ", a 12-wide name and three
    // blanks.
    EXPECT_EQ(g.Text(7, 23, static_cast<int>(std::string(c.shown).size())), c.shown);
  }
}

// Nothing from the file or the keyboard steers the printer: its only control
// codes are the report's own.
TEST(ReviewOfAFileFromOutside, ThePrinterGetsTheReportsOwnCodesOnly) {
  Harness h;
  h.Put("ESC.MRR",
        "\"Jo\x1b@\",\"Ex\",\"12-12-2026\",\"10:00:00\",20,60,\"ABC\x1b"
        "E\",\"AB\x1b"
        "4\x0e\rC\"\r\n");
  h.pc.Type("py x{Esc}");
  std::string name = "ESC.MRR";
  TestRecord r;
  ReviewTestResults(h.st, name, r);
  const std::string printed = h.pc.TestPrinter().Output();
  ASSERT_NE(printed.find("These were the answers:-"), std::string::npos);
  std::string codes;
  // Collects every control byte except CR and LF, an ESC together with the byte after it.
  for (size_t i = 0; i < printed.size(); ++i) {
    const auto byte = static_cast<unsigned char>(printed[i]);
    if (byte == '\r' || byte == '\n') continue;
    if (byte == 0x1b) {
      codes += std::string("ESC ") + printed[++i] + " ";
    } else if (byte < 32 || byte == 127) {
      codes += std::to_string(byte) + " ";
    }
  }
  // Double width on and off, three headings in double strike, the form feed.
  EXPECT_EQ(codes, "14 20 ESC G ESC H ESC G ESC H ESC G ESC H 12 ");
  // The answer's ESC, shift-out and carriage return each became a blank, leaving the 4 and C in
  // place.
  EXPECT_NE(printed.find("   AB 4  C\r\n"), std::string::npos) << printed;
}

}  // namespace
}  // namespace keylark
