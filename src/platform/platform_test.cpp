#include "platform/platform.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/platform_error.h"

namespace keylark {
namespace {

// The smallest platform: keys from a list, a log of what it was asked to do,
// and an end request that can be raised at any moment.
class ListPlatform : public Platform {
 public:
  std::deque<std::string> keys;
  std::vector<std::string> log;
  bool endNow = false;

  void PlayMusic(const std::string& /*macro*/) override {}
  void Bell() override {}
  double SecondsSinceMidnight() override { return 0; }
  std::string DateText() override { return {}; }
  std::string TimeText() override { return {}; }

 protected:
  Input ReadInput() override {
    log.emplace_back("read");
    if (keys.empty()) return {};
    std::string k = keys.front();
    keys.pop_front();
    return {k, std::nullopt};
  }
  void Wait() override { log.emplace_back("wait"); }
  void Sound(double /*frequency*/, Ticks /*length*/) override {
    log.emplace_back("sound");
    endNow = endNow || keys.empty();
  }
  void CheckEnd() override {
    if (endNow) throw EndProgram(143);
  }
};

TEST(Platform, CtrlCEndsTheProgramUnlessTheSystemMakesItAKey) {
  ListPlatform p;
  p.keys = {"a", "\x03", "\x03"};
  EXPECT_EQ(p.PollKey(), "a");
  try {
    p.PollKey();
    FAIL() << "Ctrl-C did not end the program";
  } catch (const EndProgram& e) {
    EXPECT_EQ(e.Code(), 130);
  }
  p.SetCtrlCIsKeyWhen([] { return true; });
  EXPECT_EQ(p.PollKey(), "\x03");
}

TEST(Platform, ANegativeDurationIsAnIllegalFunctionCallAndSoundsNothing) {
  ListPlatform p;
  p.keys = {"k"};
  try {
    p.PlayTone(550, Ticks(-0.5));
    FAIL() << "no error for a negative duration";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), err::kIllegalFunctionCall);
  }
  p.PlayTone(550, Ticks(0));
  EXPECT_EQ(p.log, std::vector<std::string>{"sound"});
}

TEST(Platform, AnEndRequestIsHonouredAtEveryKeyWaitAndTone) {
  ListPlatform p;
  p.endNow = true;
  p.keys = {"a"};
  EXPECT_THROW(p.PollKey(), EndProgram);
  EXPECT_THROW(p.Idle(), EndProgram);
  EXPECT_THROW(p.PlayTone(550, Ticks(1)), EndProgram);
  EXPECT_TRUE(p.log.empty()) << "acted after the end was asked for";
  // An end asked for during a tone ends the program when the tone returns.
  ListPlatform q;
  EXPECT_THROW(q.PlayTone(550, Ticks(1)), EndProgram);
  EXPECT_EQ(q.log, std::vector<std::string>{"sound"});
}

}  // namespace
}  // namespace keylark
