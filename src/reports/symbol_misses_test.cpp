#include "reports/symbol_misses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace keylark {
namespace {

// Cases worked by hand: what each sent symbol became, and the extras.
TEST(SymbolMisses, AnAnswerIsAlignedSoThatOneSlipCountsOnce) {
  struct Case {
    const char* name;
    std::string text;
    std::string answer;
    std::string copied;  // per symbol of the text; '_' for nothing copied
    int extra;
  };
  const Case cases[] = {
      {"exact", "PARIS", "PARIS", "PARIS", 0},
      // A positional comparison would count A R I S all wrong.
      {"missed", "PARIS", "PRIS", "P_RIS", 0},
      {"extra", "PARIS", "PAARIS", "PARIS", 1},
      {"taken for another", "HELLO", "SELLO", "SELLO", 0},
      // Two symbols swapped: one missed and one extra, not two misheard.
      {"swapped", "ABCDE", "ABDCE", "ABC_E", 1},
      {"missed at the end", "ABC", "AB", "AB_", 0},
      {"nothing copied", "ABC", "", "___", 0},
      {"all extra", "", "XY", "", 2},
      {"blank missed", "AB CD", "ABCD", "AB_CD", 0},
  };
  for (const Case& c : cases) {
    int extra = -1;
    const std::vector<char> copied = AlignAnswer(c.text, c.answer, extra);
    std::string shown;
    for (char ch : copied) shown.push_back(ch == '\0' ? '_' : ch);
    EXPECT_EQ(shown, c.copied) << c.name;
    EXPECT_EQ(extra, c.extra) << c.name;
  }
}

// A copy of a long exam that lost a stretch in the middle is aligned as one
// stretch missed, and a result file of a megabyte, however hostile, is
// aligned without asking for memory that grows with the square of its size.
TEST(SymbolMisses, LongTextsAreAlignedWithinBoundedMemory) {
  // Symbols in no order a stretch could be matched against elsewhere.
  std::string text;
  unsigned seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245 + 12345;
    text.push_back("ETIANMSURWDKGOHVF"[(seed >> 16) % 17]);
  }
  const std::string answer = text.substr(0, 1000) + text.substr(1040);
  int extra = -1;
  const std::vector<char> copied = AlignAnswer(text, answer, extra);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\0'), 40);
  int right = 0;
  for (size_t i = 0; i < text.size(); ++i) right += copied[i] == text[i] ? 1 : 0;
  EXPECT_EQ(right, 1960);

  // Worked out whole, this pair would ask for 90 GB.
  const std::string sent(300000, 'E');
  const std::string taken(300000, 'T');
  const std::vector<char> hostile = AlignAnswer(sent, taken, extra);
  EXPECT_EQ(extra, 0);
  EXPECT_EQ(std::count(hostile.begin(), hostile.end(), 'T'), 300000);
}

TEST(SymbolMisses, TheTallyCountsSentRightMissedAndWhatASymbolWasTakenFor) {
  MissTally tally;
  // H as S twice, E missed once, one extra T; blanks are not symbols.
  TallyAnswer("HE HE", "SE S", tally);
  TallyAnswer("HEH", "HEHT", tally);
  const SymbolTally& h = tally.symbols.at('H');
  EXPECT_EQ(h.sent, 4);
  EXPECT_EQ(h.right, 2);
  EXPECT_EQ(h.takenFor.at('S'), 2);
  const SymbolTally& e = tally.symbols.at('E');
  EXPECT_EQ(e.sent, 3);
  EXPECT_EQ(e.right, 2);
  EXPECT_EQ(e.missed, 1);
  EXPECT_EQ(tally.extra, 1);
  EXPECT_EQ(tally.symbols.count(' '), 0U);
  const std::vector<SymbolLine> lines = WeakestFirst(tally);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].symbol, 'H');  // 2 of 4 before 2 of 3
  EXPECT_EQ(lines[0].worst, 'S');
  EXPECT_EQ(lines[0].worstCount, 2);
  EXPECT_EQ(lines[1].worst, '\0');  // E's one error was a miss
  EXPECT_EQ(lines[1].worstCount, 1);
}

TEST(SymbolMisses, TheAnswerIsReadAsTheReviewShowsIt) {
  MissTally tally;
  // The filler is nothing copied, the end mark ends the answer, a line
  // break is a blank.
  const std::string answer = std::string("AB\rC") + static_cast<char>(174) + "XYZ";
  TallyAnswer("AB CD", answer + std::string(3, static_cast<char>(176)), tally);
  EXPECT_EQ(tally.symbols.at('A').right, 1);
  EXPECT_EQ(tally.symbols.at('C').right, 1);
  EXPECT_EQ(tally.symbols.at('D').missed, 1);
  EXPECT_EQ(tally.extra, 0);
}

}  // namespace
}  // namespace keylark
