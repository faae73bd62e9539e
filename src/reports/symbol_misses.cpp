#include "reports/symbol_misses.h"

#include <algorithm>
#include <cstdint>

namespace keylark {
namespace {

constexpr char kFiller = static_cast<char>(176);
constexpr char kEndMark = static_cast<char>(174);

// The way back through the table of edit distances.
enum Move : uint8_t { kDiagonal, kSkipText, kSkipAnswer };

std::string Copied(const std::string& answer) {
  std::string out;
  for (char c : answer) {
    if (c == kEndMark) break;
    if (c == kFiller) continue;
    out.push_back(c == '\r' || c == '\n' ? ' ' : c);
  }
  return out;
}

}  // namespace

std::vector<char> AlignAnswer(const std::string& text, const std::string& answer, int& extra) {
  const size_t n = text.size();
  const size_t m = answer.size();
  // Two rows of distances; the moves are kept whole for the way back. A test
  // holds a few thousand symbols, so the moves are a few megabytes at most.
  std::vector<uint32_t> before(m + 1);
  std::vector<uint32_t> row(m + 1);
  std::vector<uint8_t> moves((n + 1) * (m + 1));
  for (size_t j = 0; j <= m; ++j) {
    before[j] = static_cast<uint32_t>(j);
    moves[j] = kSkipAnswer;
  }
  for (size_t i = 1; i <= n; ++i) {
    row[0] = static_cast<uint32_t>(i);
    moves[i * (m + 1)] = kSkipText;
    for (size_t j = 1; j <= m; ++j) {
      // A symbol copied right wins every tie; otherwise a symbol left out or
      // put in goes before one taken for another, so that two symbols
      // swapped read as one missed and one extra, not as two misheard.
      const bool same = text[i - 1] == answer[j - 1];
      const uint32_t diagonal = before[j - 1] + (same ? 0 : 1);
      const uint32_t skipText = before[j] + 1;
      const uint32_t skipAnswer = row[j - 1] + 1;
      const uint32_t best = std::min({diagonal, skipText, skipAnswer});
      uint8_t move = kDiagonal;
      if (!(same && diagonal == best)) {
        move = skipText == best ? kSkipText : skipAnswer == best ? kSkipAnswer : kDiagonal;
      }
      row[j] = best;
      moves[i * (m + 1) + j] = move;
    }
    std::swap(before, row);
  }
  std::vector<char> copied(n, '\0');
  extra = 0;
  size_t i = n;
  size_t j = m;
  while (i > 0 || j > 0) {
    const uint8_t move = moves[i * (m + 1) + j];
    if (i > 0 && j > 0 && move == kDiagonal) {
      copied[--i] = answer[--j];
    } else if (i > 0 && (j == 0 || move == kSkipText)) {
      --i;
    } else {
      --j;
      ++extra;
    }
  }
  return copied;
}

void TallyAnswer(const std::string& text, const std::string& answer, MissTally& tally) {
  int extra = 0;
  const std::vector<char> copied = AlignAnswer(text, Copied(answer), extra);
  tally.extra += extra;
  for (size_t i = 0; i < text.size(); ++i) {
    const char sent = text[i];
    if (sent == ' ' || sent == '\r' || sent == '\n') continue;
    SymbolTally& s = tally.symbols[sent];
    ++s.sent;
    if (copied[i] == sent) {
      ++s.right;
    } else if (copied[i] == '\0') {
      ++s.missed;
    } else {
      ++s.takenFor[copied[i]];
    }
  }
}

std::vector<SymbolLine> WeakestFirst(const MissTally& tally) {
  std::vector<SymbolLine> lines;
  for (const auto& [symbol, s] : tally.symbols) {
    SymbolLine line{symbol, s};
    line.worstCount = s.missed;
    for (const auto& [as, count] : s.takenFor) {
      if (count > line.worstCount) {
        line.worst = as;
        line.worstCount = count;
      }
    }
    lines.push_back(line);
  }
  // The share copied right, compared without rounding: a/b < c/d.
  std::stable_sort(lines.begin(), lines.end(), [](const SymbolLine& a, const SymbolLine& b) {
    const long long left = static_cast<long long>(a.tally.right) * b.tally.sent;
    const long long right = static_cast<long long>(b.tally.right) * a.tally.sent;
    if (left != right) return left < right;
    return a.tally.sent > b.tally.sent;
  });
  return lines;
}

}  // namespace keylark
