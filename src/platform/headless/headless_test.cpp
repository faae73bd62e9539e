/*
 * Checks the key script notation and its refusals, and the headless platform's behaviour: an
 * exhausted script, tones on the virtual clock, held keys, Ctrl-C, and ReadLine's editing and its
 * stop at the screen's last cell.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include "platform/platform_error.h"

namespace keylark {
namespace {

TEST(KeyScript, NamedKeysAndWaits) {
  const auto keys = ParseKeyScript("a{Enter}{Up}{F10}{Wait 1.5}{LBrace}");
  ASSERT_EQ(keys.size(), 6U);
  EXPECT_EQ(keys[0].key, "a");
  EXPECT_EQ(keys[1].key, "\r");
  EXPECT_EQ(keys[2].key, key::Extended(72));
  EXPECT_EQ(keys[3].key, key::Extended(68));
  EXPECT_EQ(keys[4].delaySeconds, 1.5);
  EXPECT_EQ(keys[5].key, "{");
  EXPECT_THROW(ParseKeyScript("{Nope}"), std::invalid_argument);
}

TEST(KeyScript, MistypedWaitsAndFunctionKeysAreRefused) {
  for (const char* script : {"{Wait 0}", "{Wait -1}", "{Wait nan}", "{Wait inf}", "{Wait 2x}",
                             "{Wait }", "{F0}", "{F11}", "{F1x}", "{F99999999999}"}) {
    // std::logic_error covers both std::invalid_argument and the std::out_of_range that stoi
    // throws for the overlong function key.
    EXPECT_THROW(ParseKeyScript(script), std::logic_error) << script;
  }
}

TEST(HeadlessPlatform, ScriptRunningOutFailsInsteadOfHanging) {
  HeadlessPlatform p;
  p.Type("x");
  EXPECT_EQ(p.WaitKey(), "x");
  // The queue is now empty, so Wait throws instead of idling forever.
  EXPECT_THROW(p.WaitKey(), ScriptExhausted);
}

TEST(HeadlessPlatform, TonesAdvanceTheVirtualClockAndAreLogged) {
  HeadlessPlatform p;
  const double start = p.SecondsSinceMidnight();
  p.PlayTone(550, Ticks(18.2));
  p.PlayTone(32767, Ticks(9.1));
  // 18.2 ticks take one second, so the second tone starts at start + 1.0.
  EXPECT_DOUBLE_EQ(p.SecondsSinceMidnight(), start + 1.5);
  ASSERT_EQ(p.Tones().size(), 2U);
  EXPECT_EQ(p.Tones()[1].frequency, 32767);
  EXPECT_DOUBLE_EQ(p.Tones()[1].startSeconds, start + 1.0);
}

TEST(HeadlessPlatform, WaitedKeysArriveOnlyAfterTheirTime) {
  HeadlessPlatform p;
  p.Type("{Wait 2}k");
  EXPECT_EQ(p.PollKey(), "");
  const double start = p.SecondsSinceMidnight();
  EXPECT_EQ(p.WaitKey(), "k");
  // WaitKey idles in 0.05-second steps until the hold ends.
  EXPECT_GE(p.SecondsSinceMidnight() - start, 2.0);
}

TEST(HeadlessPlatform, CtrlCEndsTheProgramUnlessItIsAnOrdinaryKey) {
  HeadlessPlatform p;
  p.Type("{Ctrl-C}{Ctrl-C}");
  // The first Ctrl-C is consumed as it throws, so the second remains for the next poll.
  EXPECT_THROW(p.PollKey(), EndProgram);
  p.SetCtrlCIsKeyWhen([] { return true; });
  EXPECT_EQ(p.PollKey(), "\x03");
}

TEST(HeadlessPlatform, ReadLineEchoesAndEditsWithBackspace) {
  HeadlessPlatform p;
  p.Screen().Locate(5, 10);
  p.Type("abX{Bksp}c{Left}{Enter}");
  EXPECT_EQ(p.ReadLine(), "abc");
  EXPECT_EQ(p.Text(5, 10, 4), "abc ");
  EXPECT_EQ(p.Screen().CursorRow(), 5);
}

TEST(HeadlessPlatform, ReadLineStopsAtTheLastCellInsteadOfScrolling) {
  HeadlessPlatform p;
  p.Screen().Locate(1, 1);
  p.Screen().Print("top");
  p.Screen().Locate(25, 75);
  p.Type("abcdefghij{Enter}");
  // From column 75 only six cells remain, and row 1 still reading "top" shows nothing scrolled.
  EXPECT_EQ(p.ReadLine(), "abcdef");
  EXPECT_EQ(p.Text(1, 1, 3), "top");
}

}  // namespace
}  // namespace keylark
