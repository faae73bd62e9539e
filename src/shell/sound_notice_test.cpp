#include "shell/sound_notice.h"

#include <functional>
#include <vector>

#include "guidance/hints.h"
#include "scenarios/support.h"
#include "shell/title_screen.h"

namespace keylark {
namespace {

using testing::Harness;

const std::string kLost = "Sound lost: the device does not answer.";

TEST(SoundNotice, LostSoundShowsOnTheHintLineAndTheHintComesBackWithTheSound) {
  Harness h;
  ShowSoundNotices(h.st);
  ShowHint(h.st, hint::kMenuKeys);
  const std::string row24 = h.Row(24);
  const std::string row25 = h.Row(25);
  const uint8_t attr25 = h.Attr(25, 12);
  // The feature is in the middle of its work: cursor and colours stay put.
  h.st.Colour(14, 3);
  h.st.At(10, 33);
  h.pc.SoundNotice(kLost);
  // The hint keeps its row; the notice takes the free one above it.
  EXPECT_EQ(h.Row(25), row25);
  EXPECT_EQ(h.Text(24, 10, static_cast<int>(kLost.size())), kLost);
  EXPECT_EQ(h.Attr(24, 1), Harness::A(15, h.st.ColourScheme.HintBackground));
  EXPECT_EQ(h.pc.Screen().CursorRow(), 10);
  EXPECT_EQ(h.pc.Screen().CursorColumn(), 33);
  EXPECT_EQ(h.pc.Screen().Foreground(), 14);
  EXPECT_EQ(h.pc.Screen().Background(), 3);
  h.pc.SoundNotice("");
  EXPECT_EQ(h.Row(24), row24);
  EXPECT_EQ(h.Row(25), row25);
  EXPECT_EQ(h.Attr(25, 12), attr25);
}

TEST(SoundNotice, AHintShownSinceIsNotOverwrittenWhenSoundComesBack) {
  Harness h;
  ShowSoundNotices(h.st);
  ShowHint(h.st, hint::kQuickKeys);
  h.pc.SoundNotice(kLost);
  ShowHint(h.st, hint::kMenuKeys);
  const std::string row25 = h.Row(25);
  h.pc.SoundNotice("");
  EXPECT_EQ(h.Row(25), row25);
}

// Screens whose hint rows are all needed: the notice waits, and shows once a
// row is free again.
TEST(SoundNotice, ANoticeNeverTakesARowTheScreenNeeds) {
  struct Case {
    const char* screen;
    std::function<void(ProgramState&)> draw;
  };
  const std::vector<Case> cases = {
      {"QuickKeys on both hint rows (groups of one)",
       [](ProgramState& st) { ShowHint(st, hint::kQuickKeys); }},
      {"the editor's two hint rows", [](ProgramState& st) { ShowHint(st, hint::kEditKeys); }},
      {"a row 24 of the screen's own and a hint",
       [](ProgramState& st) {
         ShowHint(st, hint::kFollowTheScreen);
         st.WriteAt(24, 3, "Setup: a line of its own");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Harness h;
    ShowSoundNotices(h.st);
    c.draw(h.st);
    const std::string row24 = h.Row(24);
    const std::string row25 = h.Row(25);
    h.pc.SoundNotice(kLost);
    h.pc.SoundNotice(kLost);
    EXPECT_EQ(h.Row(24), row24);
    EXPECT_EQ(h.Row(25), row25);
    // The next screen leaves a row free: the notice said again finds it.
    ShowHint(h.st, hint::kMenuKeys);
    h.pc.SoundNotice(kLost);
    EXPECT_EQ(h.Text(24, 10, static_cast<int>(kLost.size())), kLost);
    h.pc.SoundNotice("");
    EXPECT_EQ(h.Row(24).find_first_not_of(' '), std::string::npos);
  }
}

// A PC that finds out, while the title waits for its key, that it has no sound.
class SilentPc : public HeadlessPlatform {
 public:
  std::string title_;

 protected:
  void Wait() override {
    if (title_.empty()) {
      SoundNotice("No sound device found: sound is off.");
      title_ = Row(25);
    }
    HeadlessPlatform::Wait();
  }
};

TEST(SoundNotice, NoSoundAtStartShowsOnTheTitleScreen) {
  SilentPc pc;
  ProgramState st(pc);
  BuildTables(st);
  std::string scheme = "COL";
  ApplyColourScheme(st, scheme);
  ShowSoundNotices(st);
  pc.Type("{Wait 0.1}x");
  ShowTitleScreen(st);
  EXPECT_EQ(pc.title_, "No sound device found: sound is off.    ");
}

TEST(SoundNotice, OnTheTitleScreenTheNoticeGoesWhenSoundComesBack) {
  Harness h;
  ShowSoundNotices(h.st);
  h.st.Screen().SetWidth(40);
  h.pc.SoundNotice(kLost);
  EXPECT_EQ(h.Row(25).substr(0, kLost.size()), kLost);
  h.pc.SoundNotice("");
  EXPECT_EQ(h.Row(25), std::string(40, ' '));
}

TEST(SoundNotice, ALongNoticeOnTheTitleScreenTakesItsLastTwoRows) {
  Harness h;
  ShowSoundNotices(h.st);
  h.st.Screen().SetWidth(40);
  h.pc.SoundNotice("Sound device nosuch not found: the default device plays.");
  EXPECT_EQ(h.Row(24), "Sound device nosuch not found: the      ");
  EXPECT_EQ(h.Row(25), "default device plays.                   ");
}

}  // namespace
}  // namespace keylark
