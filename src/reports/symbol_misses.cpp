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

// A copy strays from its text by a few symbols left out or put in, not by
// hundreds: only the cells within this distance of the line from the start of
// both to their ends are worked out, so that memory and time grow with the
// length of a result file, never with its square (a hostile file of a
// megabyte would otherwise ask for a terabyte).
constexpr size_t kBand = 48;
constexpr uint32_t kFar = UINT32_MAX / 4;

// The answer's columns worked out for each row of the text: each row reaches
// from its neighbours' centres less the band to them plus the band, so that
// every cell in it has a worked-out cell to come from.
struct Band {
  size_t n, m;
  std::vector<size_t> lo, hi, offset;
  Band(size_t rows, size_t columns) : n(rows), m(columns), lo(n + 1), hi(n + 1), offset(n + 2) {
    const auto centre = [&](size_t i) { return i * m / n; };
    for (size_t i = 0; i <= n; ++i) {
      const size_t before = centre(i == 0 ? 0 : i - 1);
      const size_t after = centre(std::min(i + 1, n));
      lo[i] = before > kBand ? before - kBand : 0;
      hi[i] = std::min(m, after + kBand);
      offset[i + 1] = offset[i] + (hi[i] - lo[i] + 1);
    }
  }
  bool Holds(size_t i, size_t j) const { return j >= lo[i] && j <= hi[i]; }
  size_t Cell(size_t i, size_t j) const { return offset[i] + (j - lo[i]); }
};

}  // namespace

std::vector<char> AlignAnswer(const std::string& text, const std::string& answer, int& extra) {
  const size_t n = text.size();
  const size_t m = answer.size();
  std::vector<char> copied(n, '\0');
  if (n == 0) {
    extra = static_cast<int>(m);
    return copied;
  }
  const Band band(n, m);
  std::vector<uint32_t> distance(band.offset[n + 1], kFar);
  std::vector<uint8_t> moves(band.offset[n + 1], kDiagonal);
  const auto at = [&band, &distance](size_t i, size_t j) {
    return band.Holds(i, j) ? distance[band.Cell(i, j)] : kFar;
  };
  for (size_t j = 0; j <= band.hi[0]; ++j) {
    distance[band.Cell(0, j)] = static_cast<uint32_t>(j);
    moves[band.Cell(0, j)] = kSkipAnswer;
  }
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = band.lo[i]; j <= band.hi[i]; ++j) {
      // A symbol copied right wins every tie; otherwise a symbol left out or
      // put in goes before one taken for another, so that two symbols
      // swapped read as one missed and one extra, not as two misheard.
      const bool same = j > 0 && text[i - 1] == answer[j - 1];
      const uint32_t diagonal = j > 0 ? at(i - 1, j - 1) + (same ? 0 : 1) : kFar;
      const uint32_t skipText = at(i - 1, j) + 1;
      const uint32_t skipAnswer = j > 0 ? at(i, j - 1) + 1 : kFar;
      const uint32_t best = std::min({diagonal, skipText, skipAnswer});
      uint8_t move = kDiagonal;
      if (!(same && diagonal == best)) {
        move = skipText == best ? kSkipText : skipAnswer == best ? kSkipAnswer : kDiagonal;
      }
      distance[band.Cell(i, j)] = best;
      moves[band.Cell(i, j)] = move;
    }
  }
  extra = 0;
  size_t i = n;
  size_t j = m;
  while (i > 0 || j > 0) {
    const uint8_t move = moves[band.Cell(i, j)];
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
