#include "toolkit/window.h"

#include <algorithm>
#include <vector>

namespace keylark {

const BoxCharacters& BoxStyle(int borderStyle) {
  static const BoxCharacters kStyles[6] = {
      {218, 191, 192, 217, 179, 196, 195, 180, 194, 193, 197, 179, 196, 194, 193, 180, 195},
      {201, 187, 200, 188, 186, 205, 204, 185, 203, 202, 206, 186, 205, 203, 202, 185, 204},
      {214, 183, 211, 189, 186, 196, 199, 182, 210, 208, 215, 186, 196, 210, 208, 180, 195},
      {213, 184, 212, 190, 179, 205, 198, 181, 209, 207, 216, 179, 205, 209, 207, 181, 198},
      {201, 187, 200, 188, 186, 205, 199, 182, 209, 207, 197, 179, 196, 194, 193, 181, 198},
      {218, 191, 192, 217, 179, 196, 198, 181, 210, 208, 206, 186, 205, 203, 202, 180, 195},
  };
  return kStyles[std::clamp(borderStyle, 0, 5)];
}

namespace {

std::string Repeat(uint8_t ch, int count) {
  return std::string(static_cast<size_t>(std::max(count, 0)), static_cast<char>(ch));
}

std::string Chr(uint8_t ch) {
  return std::string(1, static_cast<char>(ch));
}

// Writes text at (row, column), cutting what would fall off the screen so that
// nothing wraps or scrolls.
void Put(TextScreen& s, int row, int column, const std::string& text) {
  if (row < 1 || row > TextScreen::kRows || column > s.Width()) return;
  std::string visible = text;
  if (column < 1) {
    if (static_cast<int>(visible.size()) <= 1 - column) return;
    visible = visible.substr(static_cast<size_t>(1 - column));
    column = 1;
  }
  const int room = s.Width() - column + 1;
  if (static_cast<int>(visible.size()) > room) visible.resize(static_cast<size_t>(room));
  s.Locate(row, column);
  s.Print(visible);
}

// Brings every argument into its range, as the window has always done rather
// than fail.
void Correct(ScreenRect& w, WindowStyle& style, std::string& title) {
  w.top = std::min(std::max(w.top, 1), 22);
  w.left = std::min(std::max(w.left, 1), 79);
  w.bottom = std::min(std::max(w.bottom, 2), 25);
  w.right = std::min(std::max(w.right, 2), 80);
  if (style.foreground < 0 || style.foreground > 15) style.foreground = 7;
  if (style.background < 0 || style.background > 7) style.background = 0;
  if (style.layout < 0 || style.layout > 9) style.layout = 0;
  if (style.borderStyle < 0 || style.borderStyle > 5) style.borderStyle = 0;
  if (style.shadow > 16) style.shadow = -1;
  if (style.opening < 0 || style.opening > 3) style.opening = 0;
  if (static_cast<int>(title.size()) > w.right - w.left - 4) title.clear();
  // A window needs at least one line between its corners each way.
  if (w.bottom <= w.top) w.bottom = w.top + 1;
  if (w.right <= w.left) w.right = w.left + 1;
}

// One line of a window `inner` cells wide: its two ends and, when the window
// is split, the inner line's character between the two panes.
struct LineParts {
  uint8_t leftEnd, fill, middle, rightEnd;
};

std::string Line(const LineParts& p, int inner, bool split) {
  if (!split) return Chr(p.leftEnd) + Repeat(p.fill, inner) + Chr(p.rightEnd);
  const int leftPane = inner / 2;
  return Chr(p.leftEnd) + Repeat(p.fill, leftPane) + Chr(p.middle) +
         Repeat(p.fill, inner - 1 - leftPane) + Chr(p.rightEnd);
}

// The lines of the window from top to bottom, by its layout: the frame, then
// dividers (later rules win where they name the same line).
std::vector<std::string> FrameLines(const BoxCharacters& b, int height, int inner, int layout) {
  const std::string top = Line({b.topLeft, b.edge, b.topJunction, b.topRight}, inner,
                               layout == 4 || layout == 6 || layout == 8);
  const std::string bottom = Line({b.bottomLeft, b.edge, b.bottomJunction, b.bottomRight}, inner,
                                  layout == 4 || layout == 6 || layout == 7);
  const bool split = layout == 4 || layout >= 6;
  const std::string interior = Line({b.side, ' ', b.innerVertical, b.side}, inner, false);
  const std::string paneInterior = Line({b.side, ' ', b.innerVertical, b.side}, inner, split);
  const LineParts dividerParts{b.leftJunction, b.innerHorizontal, 0, b.rightJunction};
  const std::string divider = Line(dividerParts, inner, false);
  auto dividerWith = [&](uint8_t middle) {
    LineParts p = dividerParts;
    p.middle = middle;
    return Line(p, inner, true);
  };

  std::vector<std::string> lines(static_cast<size_t>(height + 1), paneInterior);  // 1-based
  auto set = [&](int i, const std::string& text) {
    if (i >= 1 && i <= height) lines[static_cast<size_t>(i)] = text;
  };
  set(1, top);
  set(height, bottom);
  const bool header = layout == 1 || layout == 2 || layout == 7 || layout == 9;
  const bool footer = layout == 1 || layout == 3 || layout == 8 || layout == 9;
  const bool paned = layout >= 7;
  if (header) {
    set(2, interior);
    set(3, paned ? dividerWith(b.innerTopJunction) : divider);
  }
  if (footer) {
    set(height - 2, paned ? dividerWith(b.innerBottomJunction) : divider);
    set(height - 1, interior);
  }
  if (layout == 5) set(height / 2 + 1, divider);
  if (layout == 6) set(height / 2 + 1, dividerWith(b.crossing));
  return lines;
}

// The window grows from its middle to its full size, a frame at a time.
void DrawOpening(TextScreen& s, const ScreenRect& w, const BoxCharacters& b, int opening) {
  int step = opening == 1 ? (w.right - w.left) / (w.bottom - w.top) : (opening == 2 ? 3 : 1);
  step = std::max(step, 1);  // a window taller than wide still opens
  int x1 = w.left + (w.right - w.left) / 2;
  int x2 = x1;
  int y1 = w.top + (w.bottom - w.top) / 2;
  int y2 = y1;
  while (x1 > w.left + 1 || y1 > w.top + 1) {
    if (x1 > w.left) x1 -= step;
    if (x2 < w.right) x2 += step;
    if (y1 > w.top) --y1;
    if (y2 < w.bottom) ++y2;
    if (x1 < w.left) {
      x1 = w.left;
      x2 = w.right;
    }
    if (y1 < w.top) {
      y1 = w.top;
      y2 = w.bottom;
    }
    x2 = std::min(x2, w.right);
    y2 = std::min(y2, w.bottom);
    const int inner = x2 - x1 - 1;
    Put(s, y1, x1, Chr(b.topLeft) + Repeat(b.edge, inner) + Chr(b.topRight));
    for (int r = y1 + 1; r <= y2 - 1; ++r) {
      Put(s, r, x1, Chr(b.side) + Repeat(' ', inner) + Chr(b.side));
    }
    Put(s, y2, x1, Chr(b.bottomLeft) + Repeat(b.edge, inner) + Chr(b.bottomRight));
  }
}

// Two columns right of the window and one row below it, clipped at the
// screen's edge: solid blocks of a colour, or the cells below in grey.
void DrawShadow(TextScreen& s, const ScreenRect& w, int shadow) {
  if (shadow >= 0 && shadow <= 15) {
    s.Color(shadow, 0);
    for (int r = w.top + 1; r <= w.bottom + 1; ++r) Put(s, r, w.right + 1, Repeat(219, 2));
    Put(s, w.bottom + 1, w.left + 2, Repeat(219, w.right - w.left));
  } else if (shadow == 16) {
    auto grey = [&](int r, int c) {
      if (r < 1 || r > TextScreen::kRows || c < 1 || c > TextScreen::kColumns) return;
      s.PokeByte((r - 1) * TextScreen::kBytesPerRow + (c - 1) * 2 + 1, 7);
    };
    for (int r = w.top + 1; r <= w.bottom + 1; ++r) {
      grey(r, w.right + 1);
      grey(r, w.right + 2);
    }
    for (int c = w.left + 2; c <= w.right + 2; ++c) grey(w.bottom + 1, c);
  }
}

}  // namespace

void DrawWindow(TextScreen& s, ScreenRect w, WindowStyle style, std::string title) {
  Correct(w, style, title);
  const BoxCharacters& b = BoxStyle(style.borderStyle);
  const int height = w.bottom - w.top + 1;
  const std::vector<std::string> lines = FrameLines(b, height, w.right - w.left - 1, style.layout);
  s.Color(style.foreground, style.background);
  if (style.opening != 0) DrawOpening(s, w, b, style.opening);
  for (int i = 1; i <= height; ++i) Put(s, w.top + i - 1, w.left, lines[static_cast<size_t>(i)]);
  DrawShadow(s, w, style.shadow);
  s.Color(style.foreground, style.background);
  if (!title.empty()) Put(s, w.top, w.left + 1, Chr(b.titleLeft) + title + Chr(b.titleRight));
}

}  // namespace keylark
