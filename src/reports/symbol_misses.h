// Which symbols a class misses: each answer aligned with the text it copies by
// the fewest edits, so that a symbol left out or put in counts once instead
// of making the rest of its line wrong. The positional score of the review
// stays the score; these figures only say where the errors lie.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace keylark {

// What one sent symbol became over all the answers.
struct SymbolTally {
  int sent = 0;
  int right = 0;
  int missed = 0;                // nothing was copied for it
  std::map<char, int> takenFor;  // copied as another symbol, by that symbol
};

struct MissTally {
  std::map<char, SymbolTally> symbols;  // by the symbol sent (internal form)
  int extra = 0;                        // symbols copied that were never sent
};

// What the candidate copied for each character of `text`, after aligning the
// answer with it: the answer's character, or '\0' where nothing was copied.
// Extra characters of the answer are counted in `extra`.
std::vector<char> AlignAnswer(const std::string& text, const std::string& answer, int& extra);

// Adds one answer to the tally. The answer is taken as the review shows it:
// the editor's end mark ends it, the filler is nothing copied, and a line
// break is a blank. Blanks are aligned but not tallied.
void TallyAnswer(const std::string& text, const std::string& answer, MissTally& tally);

// One line per symbol sent, weakest first.
struct SymbolLine {
  char symbol;
  SymbolTally tally;
  char worst = '\0';  // what it was most often taken for; '\0' for missed
  int worstCount = 0;
};
std::vector<SymbolLine> WeakestFirst(const MissTally& tally);

}  // namespace keylark
