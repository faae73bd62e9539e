/*
 * Builds a text of source's length by picking each character at a random position of source, after
 * reseeding the generator from the clock; an empty source gives an empty text.
 */
#include "services/random_text.h"

namespace keylark {

std::string MakeRandomText(ProgramState& st, const std::string& source) {
  Platform& pc = st.Pc();
  pc.Randomize(pc.SecondsSinceMidnight());
  const auto n = static_cast<long>(source.size());
  std::string out;
  out.reserve(source.size());
  for (long i = 0; i < n; ++i) {
    long k = 0;
    do {
      // k is a 1-based position; a draw outside 1..n is drawn again rather than clamped.
      k = static_cast<long>(static_cast<double>(n) * pc.Random()) + 1;
    } while (k < 1 || k > n);
    out.push_back(source[static_cast<size_t>(k - 1)]);
  }
  return out;
}

}  // namespace keylark
