// The range of every number the command line takes, at both ends: the bottom
// and the top reach the render, one past either is refused with the range.
#include <gtest/gtest.h>

#include "shell/command_line.h"

namespace keylark {
namespace {

using Action = CommandLine::Action;

struct Option {
  const char* name;
  int bottom;
  int top;
  const char* range;  // as the refusal states it
  std::optional<int> RenderRequest::*field;
};

TEST(CommandLineRanges, EachNumberTakesItsBottomAndTopAndRefusesOnePastEither) {
  const Option options[] = {
      {"--wpm", 5, 40, "from 5 to 40", &RenderRequest::wordsPerMinute},
      {"--tone", 300, 999, "300 to 999", &RenderRequest::toneFrequency},
      {"--calibrate", 100, 300, "100 to 300", &RenderRequest::calibrationSeconds},
  };
  for (const Option& o : options) {
    struct Value {
      int value;
      bool taken;
    };
    const Value values[] = {
        {o.bottom - 1, false}, {o.bottom, true}, {o.top, true},
        {o.top + 1, false},    {0, false},       {-o.bottom, false},
    };
    for (const Value& v : values) {
      const std::string number = std::to_string(v.value);
      for (const bool joined : {false, true}) {
        std::vector<std::string> line = {"--render", "A.MOR", "-o", "a.wav"};
        if (joined) {
          line.push_back(std::string(o.name) + "=" + number);
        } else {
          line.push_back(o.name);
          line.push_back(number);
        }
        SCOPED_TRACE(line.back() + (joined ? "" : " after " + std::string(o.name)));
        const CommandLine c = ParseCommandLine(line, {});
        if (v.taken) {
          EXPECT_EQ(c.action, Action::Render) << c.problem;
          EXPECT_EQ(c.render.*o.field, v.value);
        } else {
          EXPECT_EQ(c.action, Action::Refused);
          EXPECT_NE(c.problem.find(o.range), std::string::npos) << c.problem;
          EXPECT_NE(c.problem.find(number), std::string::npos) << c.problem;
        }
      }
    }
  }
}

}  // namespace
}  // namespace keylark
