/*
 * Checks how ShowTitleLine centres titles, continues them on the next row, cuts them at the edge
 * and draws the banner, and that ApplyColourScheme fills, keeps or defaults the slots and redraws
 * the banner each time.
 */
#include "core/frame.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(ShowTitleLine, CentresTitlesWithAMinimumColumnOfFive) {
  struct Case {
    std::string text;
    int column;
  };
  // Columns follow (80 - length) / 2 - 1: 35 characters give 21, 2 give 38, and 75 fall below the
  // floor, so 5.
  const Case cases[] = {
      {"+++++ TEMPORARY SETUP CHANGES +++++", 21},
      {std::string(75, 'x'), 5},
      {"ab", 38},
  };
  for (const auto& c : cases) {
    Harness h;
    h.st.Colour(7, 1);
    ShowTitleLine(h.st, c.text, 1, 4);
    const std::string row = h.Row(4);
    // The index of the first non-blank is 0-based, so one is added to compare it with a 1-based
    // column.
    EXPECT_EQ(static_cast<int>(row.find_first_not_of(' ')) + 1, c.column) << c.text;
    EXPECT_EQ(h.Attr(4, c.column), Harness::A(15, h.st.ColourScheme.NormalBackground));
  }
}

TEST(ShowTitleLine, LongTitleContinuesOnTheNextRow) {
  Harness h;
  const std::string text = std::string(70, 'a') + "bcdef";
  ShowTitleLine(h.st, text, 1, 4);
  EXPECT_EQ(h.Text(4, 5, 70), std::string(70, 'a'));
  // The 5-character rest is centred at (80 - 5) / 2 - 1 = 36.
  EXPECT_EQ(h.Text(5, 36, 5), "bcdef");
}

TEST(ShowTitleLine, AVeryLongTitleIsCutAtTheScreenEdge) {
  Harness h;
  ShowTitleLine(h.st, std::string(70, 'a') + std::string(100, 'b'), 1, 4);
  EXPECT_EQ(h.Row(5), std::string(80, 'b'));
  EXPECT_EQ(h.Text(1, 13, 4), "++++");  // nothing scrolled
}

TEST(ShowTitleLine, EmptyTitleDrawsTheBannerWithABlankSecondRow) {
  Harness h;
  ShowTitleLine(h.st, "", 1, 2);
  EXPECT_EQ(h.Text(1, 13, 28), "++++ Vantrell's KEYLARK ++++");
  EXPECT_EQ(h.Row(2), std::string(80, ' '));
  EXPECT_EQ(h.Attr(2, 40), Harness::A(15, h.st.ColourScheme.HintBackground));
  EXPECT_EQ(h.pc.Screen().Foreground(), 7);
}

TEST(ApplyColourScheme, FillsSlotsKeepsThemForUnknownNamesAndRedrawsTheBanner) {
  Harness h;
  std::string name = "BW";
  ApplyColourScheme(h.st, name);
  EXPECT_EQ(h.st.ColourScheme.HintBackground, 7);
  EXPECT_EQ(h.Attr(1, 1), Harness::A(15, 7));
  std::string other = "PINK";
  // Clearing the screen first shows that an unknown name still redraws the banner.
  h.pc.Screen().Clear();
  ApplyColourScheme(h.st, other);
  EXPECT_EQ(h.st.ColourScheme.HintBackground, 7);
  EXPECT_EQ(h.Text(1, 13, 4), "++++");
  std::string empty;
  // An empty name becomes "COL", whose table gives 9 for the normal background and 3 for the hint
  // background behind the banner.
  ApplyColourScheme(h.st, empty);
  EXPECT_EQ(empty, "COL");
  EXPECT_EQ(h.st.ColourScheme.NormalBackground, 9);
  EXPECT_EQ(h.Attr(1, 1), Harness::A(15, 3));
}

}  // namespace
}  // namespace keylark
