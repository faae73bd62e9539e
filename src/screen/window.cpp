/*
 * Draws framed windows into the TextScreen. BoxStyle picks one of six sets of frame bytes.
 * DrawWindow clamps its arguments, builds every row of the frame as a whole string, lets later
 * layout rules overwrite earlier ones, and can play an opening effect that grows a box from the
 * centre. It then writes the final rows over the effect, adds the shadow and sets the title into
 * the top border. Every write goes through Put, which clips text at the screen's edges instead of
 * letting it wrap.
 */
#include "screen/window.h"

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
  // Styles below 0 or above 5 fall back to the nearest end of the table.
  return kStyles[std::clamp(borderStyle, 0, 5)];
}

namespace {

// A negative count gives an empty run, so a narrow window builds short rows instead of failing.
std::string Run(uint8_t ch, int count) {
  return std::string(static_cast<size_t>(std::max(count, 0)), static_cast<char>(ch));
}

std::string Chr(uint8_t ch) {
  return std::string(1, static_cast<char>(ch));
}

// Writes text at (row, column), cutting what would fall off the screen so that
// nothing wraps or scrolls.
void Put(TextScreen& s, int row, int column, const std::string& text) {
  // A row off the screen, or a column past its width, shows nothing at all.
  if (row < 1 || row > TextScreen::kRows || column > s.Width()) return;
  std::string visible = text;
  // Clipping on the left: column -2 with "abcdef" cuts 3 characters and writes "def" at column 1,
  // and text of 3 characters or fewer shows nothing.
  if (column < 1) {
    if (static_cast<int>(visible.size()) <= 1 - column) return;
    visible = visible.substr(static_cast<size_t>(1 - column));
    column = 1;
  }
  // Clipping on the right: on a screen 80 wide, column 78 leaves room for 3 characters.
  const int room = s.Width() - column + 1;
  if (static_cast<int>(visible.size()) > room) visible.resize(static_cast<size_t>(room));
  s.Locate(row, column);
  s.Print(visible);
}

}  // namespace

void DrawWindow(TextScreen& s, int top, int left, int bottom, int right, int foreground,
                int background, int layout, int borderStyle, int shadow, int opening,
                std::string title) {
  // The corners are held to the 80 by 25 screen, and the top-left corner stays at least one row
  // and one column inside the bottom-right limit.
  top = std::min(std::max(top, 1), 22);
  left = std::min(std::max(left, 1), 79);
  bottom = std::min(std::max(bottom, 2), 25);
  right = std::min(std::max(right, 2), 80);
  if (foreground < 0 || foreground > 15) foreground = 7;
  if (background < 0 || background > 7) background = 0;
  if (layout < 0 || layout > 9) layout = 0;
  if (borderStyle < 0 || borderStyle > 5) borderStyle = 0;
  // Any shadow above 16, like any negative one, means no shadow: only 0 to 15 (solid) and 16
  // (see-through) are drawn below.
  if (shadow > 16) shadow = -1;
  if (opening < 0 || opening > 3) opening = 0;
  // The title must fit with its two end characters inside the frame: left 10 and right 30 allow 16
  // characters.
  if (static_cast<int>(title.size()) > right - left - 4) title.clear();
  // A window needs at least one line between its corners each way.
  if (bottom <= top) bottom = top + 1;
  if (right <= left) right = left + 1;

  const BoxCharacters& b = BoxStyle(borderStyle);
  // h is the window's full height in rows and w its inner width; a and bw are the two column
  // widths either side of the inner vertical. Left 1 and right 21 give w 19 and a, bw 9 each, so 1
  // + 9 + 1 + 9 + 1 = 21 columns.
  const int h = bottom - top + 1;
  const int w = right - left - 1;
  const int a = w / 2;
  const int bw = w - 1 - a;

  const std::string topLine = Chr(b.topLeft) + Run(b.edge, w) + Chr(b.topRight);
  const std::string bottomLine = Chr(b.bottomLeft) + Run(b.edge, w) + Chr(b.bottomRight);
  const std::string interior = Chr(b.side) + Run(' ', w) + Chr(b.side);
  const std::string divider =
      Chr(b.leftJunction) + Run(b.innerHorizontal, w) + Chr(b.rightJunction);
  const std::string splitInterior =
      Chr(b.side) + Run(' ', a) + Chr(b.innerVertical) + Run(' ', bw) + Chr(b.side);
  const std::string splitTop =
      Chr(b.topLeft) + Run(b.edge, a) + Chr(b.topJunction) + Run(b.edge, bw) + Chr(b.topRight);
  const std::string splitBottom = Chr(b.bottomLeft) + Run(b.edge, a) + Chr(b.bottomJunction) +
                                  Run(b.edge, bw) + Chr(b.bottomRight);
  const std::string headerSplit = Chr(b.leftJunction) + Run(b.innerHorizontal, a) +
                                  Chr(b.innerTopJunction) + Run(b.innerHorizontal, bw) +
                                  Chr(b.rightJunction);
  const std::string footerSplit = Chr(b.leftJunction) + Run(b.innerHorizontal, a) +
                                  Chr(b.innerBottomJunction) + Run(b.innerHorizontal, bw) +
                                  Chr(b.rightJunction);
  const std::string crossLine = Chr(b.leftJunction) + Run(b.innerHorizontal, a) + Chr(b.crossing) +
                                Run(b.innerHorizontal, bw) + Chr(b.rightJunction);

  // Lines 1..h; later rules win where they name the same line.
  std::vector<std::string> lines(static_cast<size_t>(h + 1));
  auto set = [&](int i, const std::string& text) {
    if (i >= 1 && i <= h) lines[static_cast<size_t>(i)] = text;
  };
  // These layouts carry the inner vertical down the body rows.
  const bool split = layout == 4 || layout == 6 || layout == 7 || layout == 8 || layout == 9;
  // Layouts 5 and 6 put their divider on row m + 1: h 10 gives row 6.
  const int m = h / 2;
  set(1, (layout == 4 || layout == 6 || layout == 8) ? splitTop : topLine);
  for (int i = 2; i <= h - 1; ++i) set(i, split ? splitInterior : interior);
  set(h, (layout == 4 || layout == 6 || layout == 7) ? splitBottom : bottomLine);
  // Rows the window lacks are ignored by set. When h is 2, rows h - 2 and h - 1 fall outside or
  // onto the borders, and the later rule wins.
  switch (layout) {
    case 1:
      set(2, interior), set(3, divider), set(h - 2, divider), set(h - 1, interior);
      break;
    case 2:
      set(2, interior), set(3, divider);
      break;
    case 3:
      set(h - 2, divider), set(h - 1, interior);
      break;
    case 5:
      set(m + 1, divider);
      break;
    case 6:
      set(m + 1, crossLine);
      break;
    case 7:
      set(2, interior), set(3, headerSplit);
      break;
    case 8:
      set(h - 2, footerSplit), set(h - 1, interior);
      break;
    case 9:
      set(2, interior), set(3, headerSplit), set(h - 2, footerSplit), set(h - 1, interior);
      break;
    default:
      break;
  }

  s.Color(foreground, background);
  if (opening != 0) {
    // In opening 1 the box widens in step with the window's shape: 40 columns by 10 rows grows 4
    // columns per row. Opening 2 grows 3 columns at a time and opening 3 one column.
    int step = opening == 1 ? (right - left) / (bottom - top) : (opening == 2 ? 3 : 1);
    step = std::max(step, 1);  // a window taller than wide still opens
    int x1 = left + (right - left) / 2;
    int x2 = x1;
    int y1 = top + (bottom - top) / 2;
    int y2 = y1;
    // Each pass grows the box one row each way and `step` columns each way, then redraws it whole,
    // until it reaches the window's inner edge.
    while (x1 > left + 1 || y1 > top + 1) {
      if (x1 > left) x1 -= step;
      if (x2 < right) x2 += step;
      if (y1 > top) --y1;
      if (y2 < bottom) ++y2;
      // Once a side overshoots, the box snaps to the window's full width or height, so the loop
      // ends on the window's own frame.
      if (x1 < left) {
        x1 = left;
        x2 = right;
      }
      if (y1 < top) {
        y1 = top;
        y2 = bottom;
      }
      x2 = std::min(x2, right);
      y2 = std::min(y2, bottom);
      const int inner = x2 - x1 - 1;
      Put(s, y1, x1, Chr(b.topLeft) + Run(b.edge, inner) + Chr(b.topRight));
      for (int r = y1 + 1; r <= y2 - 1; ++r)
        Put(s, r, x1, Chr(b.side) + Run(' ', inner) + Chr(b.side));
      Put(s, y2, x1, Chr(b.bottomLeft) + Run(b.edge, inner) + Chr(b.bottomRight));
    }
  }
  // The final rows overwrite the last frame of the effect, adding the dividers it left out.
  for (int i = 1; i <= h; ++i) Put(s, top + i - 1, left, lines[static_cast<size_t>(i)]);

  // Shadows are clipped at the screen's edge.
  if (shadow >= 0 && shadow <= 15) {
    s.Color(shadow, 0);
    // The solid shadow covers two columns right of the window from row top + 1 to bottom + 1. The
    // row under the window starts at left + 2 and runs to right + 1, meeting those columns.
    for (int r = top + 1; r <= bottom + 1; ++r) Put(s, r, right + 1, Run(219, 2));
    Put(s, bottom + 1, left + 2, Run(219, right - left));
  } else if (shadow == 16) {
    auto grey = [&](int r, int c) {
      if (r < 1 || r > TextScreen::kRows || c < 1 || c > TextScreen::kColumns) return;
      // Only the attribute byte (offset + 1) of each cell is set to 7, so the characters under the
      // shadow stay visible. Row 2, column 3 is byte kBytesPerRow + 5.
      s.PokeByte((r - 1) * TextScreen::kBytesPerRow + (c - 1) * 2 + 1, 7);
    };
    for (int r = top + 1; r <= bottom + 1; ++r) {
      grey(r, right + 1);
      grey(r, right + 2);
    }
    for (int c = left + 2; c <= right + 2; ++c) grey(bottom + 1, c);
  }
  // The shadow changed the colour, so the window's colours are set again for the title.
  s.Color(foreground, background);
  if (!title.empty()) Put(s, top, left + 1, Chr(b.titleLeft) + title + Chr(b.titleRight));
}

}  // namespace keylark
