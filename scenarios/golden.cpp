/*
 * Compares the headless platform's screen dump with a file in the golden folder beside this
 * source, found through __FILE__ so it does not depend on the working directory. With
 * KEYLARK_UPDATE_GOLDEN set to exactly "1", the dump is written over the file and the check
 * passes. A mismatch reports the first row that differs, both versions of that row, and the whole
 * screen.
 */
#include "scenarios/golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace keylark::testing {

namespace {

std::filesystem::path GoldenFile(const std::string& name) {
  return std::filesystem::path(__FILE__).parent_path() / "golden" / (name + ".txt");
}

// Gives the line at the zero-based index, split on '\n', so rows can be compared one by one.
std::string Line(const std::string& text, int index) {
  std::istringstream in(text);
  std::string line;
  for (int i = 0; i <= index && std::getline(in, line); ++i) {
  }
  return line;
}

}  // namespace

::testing::AssertionResult MatchesGoldenScreen(HeadlessPlatform& pc, const std::string& name) {
  const std::string screen = pc.Dump();
  const std::filesystem::path file = GoldenFile(name);
  const char* update = std::getenv("KEYLARK_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(file, std::ios::binary) << screen;
    return ::testing::AssertionSuccess() << "wrote " << file;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden screen " << file << "\n" << screen;
  const std::string golden{std::istreambuf_iterator<char>(in), {}};
  if (golden == screen) return ::testing::AssertionSuccess();
  // Texts can differ only beyond the last row, or in bytes that getline keeps out of the lines;
  // then no row differs and the plain failure below is returned.
  for (int row = 0; row < TextScreen::kRows; ++row) {
    if (Line(golden, row) != Line(screen, row)) {
      return ::testing::AssertionFailure()
             << "the screen differs from " << file << " first on row " << row + 1
             << "\n  golden: " << Line(golden, row) << "\n  screen: " << Line(screen, row)
             << "\nthe whole screen:\n"
             << screen;
    }
  }
  return ::testing::AssertionFailure() << "the screen differs from " << file << "\n" << screen;
}

}  // namespace keylark::testing
