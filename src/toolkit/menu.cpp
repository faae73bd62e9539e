#include "toolkit/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/upper_case.h"
#include "toolkit/screen_area.h"
#include "toolkit/screen_rect.h"
#include "toolkit/window.h"

namespace keylark {
namespace {

char HotLetter(const std::string& label, char marker) {
  const size_t at = label.find(marker);
  if (at == std::string::npos || at + 1 >= label.size()) return 0;
  return UpperChar(label[at + 1]);
}

char Upper(const std::string& k) {
  return UpperChar(k[0]);
}

int TitleCount(const MenuTables& tables) {
  int n = 0;
  for (int t = 1; t <= kTitleCount; ++t) {
    if (!tables.Titles[t].empty()) n = t;
  }
  return n;
}

// The length of the longest label among a title's shown items, marker
// included.
int LongestLabel(const MenuTables& tables, int title, int itemCount) {
  int longest = 0;
  for (int i = 1; i <= itemCount; ++i) {
    longest = std::max(longest, static_cast<int>(tables.Labels[title][i].size()));
  }
  return longest;
}

// The columns a label takes on the screen: the markers are not shown.
int ShownLength(const std::string& label, char marker) {
  int length = 0;
  bool hotNext = false;
  for (char ch : label) {
    if (ch == marker && !hotNext) {
      hotNext = true;
      continue;
    }
    hotNext = false;
    ++length;
  }
  return length;
}

// The title shown at a column of the bar, or 0.
int TitleAt(const MenuTables& tables, char marker, int column) {
  for (int t = 1; t <= TitleCount(tables); ++t) {
    const int first = TitleColumn(tables, t);
    if (column >= first && column < first + ShownLength(tables.Titles[t], marker)) return t;
  }
  return 0;
}

void DrawTitle(const ScreenContext& ui, const MenuTables& tables, int title, char marker,
               const MenuColours& colours, int mode) {
  if (title < 1) return;
  ui.At(2, TitleColumn(tables, title));
  PrintHotLabel(ui, tables.Titles[title], colours, marker, mode);
}

}  // namespace

int TitleColumn(const MenuTables& tables, int title) {
  int offset = 0;
  for (int t = 1; t < title; ++t) offset += static_cast<int>(tables.Titles[t].size()) + 2;
  return 3 + offset;
}

void PrintHotLabel(const ScreenContext& ui, const std::string& label, const MenuColours& colours,
                   char marker, int mode) {
  bool hotNext = false;
  for (char ch : label) {
    if (ch == marker && !hotNext) {
      hotNext = true;
      continue;
    }
    if (mode == 2) {
      ui.Colour(colours.selectionForeground, colours.selectionBackground);
    } else if (hotNext) {
      ui.Colour(colours.hotForeground, ui.hintBackground);
    } else {
      ui.Colour(colours.foreground, colours.background);
    }
    hotNext = false;
    ui.Write(std::string(1, ch));
  }
  if (mode == 2) {
    ui.Colour(colours.selectionForeground, colours.selectionBackground);
  } else {
    ui.Colour(colours.foreground, colours.background);
  }
}

namespace {

// An arrow, Home, End, PgUp or PgDn in a pull-down: the item it moves to, or
// kPreviousTitle or kNextTitle; 0 for any other extended key.
int PullDownMove(unsigned char scan, int current, int itemCount) {
  if (scan == key::kUp) return current == 1 ? itemCount : current - 1;
  if (scan == key::kDown) return current == itemCount ? 1 : current + 1;
  if (scan == key::kHome || scan == key::kPgUp) return 1;
  if (scan == key::kEnd || scan == key::kPgDn) return itemCount;
  if (scan == key::kLeft) return kPreviousTitle;
  if (scan == key::kRight) return kNextTitle;
  return 0;
}

// The last shown item whose hot letter the key is, or 0.
int ItemOfHotLetter(const MenuTables& tables, int title, int itemCount, char marker,
                    const std::string& k) {
  const auto code = static_cast<unsigned char>(k[0]);
  int chosen = 0;
  if (code >= 32 && code <= 127) {
    for (int i = 1; i <= itemCount; ++i) {
      if (HotLetter(tables.Labels[title][i], marker) == Upper(k)) chosen = i;
    }
  }
  return chosen;
}

// What a click does in the open pull-down of `title`, drawn in `box` (its
// border included): the item it chooses, 0 for none, a click on another title
// or kPullDownClosed. A blank item is left to the keys that reach it: a click
// in empty space must not choose anything.
int PullDownClick(const MenuTables& tables, int title, const ScreenRect& box, char marker,
                  const MouseEvent& click) {
  if (click.row >= box.top && click.row <= box.bottom && click.column >= box.left &&
      click.column <= box.right) {
    const int item = click.row - box.top;
    if (click.row == box.bottom || item < 1 || click.column == box.left ||
        click.column == box.right) {
      return 0;
    }
    const std::string& label = tables.Labels[title][static_cast<size_t>(item)];
    const bool blank = label.find_first_not_of(std::string(" ") + marker) == std::string::npos;
    return blank ? 0 : item;
  }
  if (click.row == 2) {
    const int clicked = TitleAt(tables, marker, click.column);
    if (clicked == title) return 0;
    if (clicked != 0) return PullDownTitleClick(clicked);
  }
  return kPullDownClosed;
}

}  // namespace

int RunPullDown(const ScreenContext& ui, const MenuTables& tables, int title, int itemCount,
                int labelColumn, int rowBase, char marker, const MenuColours& colours) {
  const int m = LongestLabel(tables, title, itemCount) - 1;
  const std::string blanks(static_cast<size_t>(std::max(m + 2, 0)), ' ');
  auto drawItem = [&](int i, int mode) {
    if (mode == 2) {
      ui.Colour(colours.selectionForeground, colours.selectionBackground);
    } else {
      ui.Colour(colours.foreground, colours.background);
    }
    ui.WriteAt(rowBase + i, labelColumn - 1, blanks);
    ui.At(rowBase + i, labelColumn);
    PrintHotLabel(ui, tables.Labels[title][i], colours, marker, mode);
  };
  for (int i = 1; i <= itemCount; ++i) drawItem(i, 1);
  int current = 1;
  drawItem(current, 2);
  for (;;) {
    const Input in = ui.pc.WaitInput();
    if (in.mouse) {
      // The wheel has nothing to scroll here.
      if (in.mouse->IsWheel()) continue;
      const ScreenRect box{.top = rowBase,
                           .left = labelColumn - 2,
                           .bottom = rowBase + itemCount + 1,
                           .right = labelColumn + m + 1};
      const int clicked = PullDownClick(tables, title, box, marker, *in.mouse);
      if (clicked == 0) continue;
      if (clicked > 0) {
        drawItem(current, 1);
        drawItem(clicked, 2);
      }
      return clicked;
    }
    const std::string& k = in.key;
    if (key::IsExtended(k)) {
      const int next = PullDownMove(static_cast<unsigned char>(k[1]), current, itemCount);
      if (next == kPreviousTitle || next == kNextTitle) return next;
      if (next == 0) {
        ui.pc.PlayMusic(kRefusalTune);
      } else if (next != current) {
        drawItem(current, 1);
        current = next;
        drawItem(current, 2);
      }
      continue;
    }
    if (k[0] == key::kEnter) return current;
    if (k[0] == key::kEsc) return kPullDownEscape;
    const int chosen = ItemOfHotLetter(tables, title, itemCount, marker, k);
    if (chosen == 0) {
      ui.pc.PlayMusic(kRefusalTune);
      continue;
    }
    drawItem(current, 1);
    drawItem(chosen, 2);
    return chosen;
  }
}

namespace {

// The bar's answer to one key: the title that is current after it, and
// whether its pull-down opens (or the user left with Esc).
enum class BarAction { Stay, Open, Leave };

BarAction BarClick(const MenuTables& tables, char marker, const MouseEvent& click, int& current) {
  const int clicked = click.IsClick() && click.row == 2 ? TitleAt(tables, marker, click.column) : 0;
  if (clicked == 0) return BarAction::Stay;
  current = clicked;
  return BarAction::Open;
}

BarAction BarKey(const MenuTables& tables, int titles, char marker, const std::string& k,
                 int& current) {
  if (key::IsExtended(k)) {
    const auto scan = static_cast<unsigned char>(k[1]);
    if (scan == key::kLeft) current = current == 1 ? titles : current - 1;
    if (scan == key::kRight) current = current == titles ? 1 : current + 1;
    if (scan == key::kHome) current = 1;
    if (scan == key::kEnd) current = titles;
    return scan == key::kDown ? BarAction::Open : BarAction::Stay;
  }
  if (k[0] == key::kEsc) return BarAction::Leave;
  if (k[0] == key::kEnter) return BarAction::Open;
  for (int t = 1; t <= titles; ++t) {
    if (HotLetter(tables.Titles[t], marker) == Upper(k)) {
      current = t;
      return BarAction::Open;
    }
  }
  return BarAction::Stay;
}

// The pull-down window under a title, moved left when it would reach past
// column 78.
ScreenRect PullDownWindow(const MenuTables& tables, int title) {
  const int count = tables.ItemCounts[title];
  const int longest = LongestLabel(tables, title, count);
  ScreenRect w{.top = 3, .left = std::max(TitleColumn(tables, title) - 2, 1), .bottom = 4 + count};
  w.right = w.left + longest + 2;
  if (w.right > 78) {
    w.left = 76 - longest;
    w.right = 78;
  }
  return w;
}

// How the bar and its pull-downs are drawn.
struct BarStyle {
  char marker;
  int shadow;
  const MenuColours& colours;
};

// Opens the pull-downs from `current` on, moving between them with Left and
// Right or a click on a title, until an item is chosen (its number, `current`
// its title), Esc (0) or a click outside them (kPullDownClosed).
int RunPullDowns(const ScreenContext& ui, const MenuTables& tables, const BarStyle& style,
                 int& current) {
  const int titles = TitleCount(tables);
  const char marker = style.marker;
  const MenuColours& colours = style.colours;
  TextScreen& screen = ui.Screen();
  for (;;) {
    const ScreenRect w = PullDownWindow(tables, current);
    // The window and its shadow.
    const ScreenRect covered{.top = w.top,
                             .left = w.left,
                             .bottom = std::min(w.bottom + 1, 25),
                             .right = std::min(w.right + 2, 80)};
    ScreenAreaBuffer saved;
    SaveScreenArea(screen, covered, saved, ScreenSegment(screen));
    DrawWindow(screen, w, {colours.foreground, colours.background, 0, 0, style.shadow, 0}, "");
    const int count = tables.ItemCounts[current];
    const int result = RunPullDown(ui, tables, current, count, w.left + 2, 3, marker, colours);
    if (result >= 1 && result <= count) {
      RestoreScreenArea(screen, covered, saved, ScreenSegment(screen));
      return result;
    }
    const int before = current;
    if (result == kPreviousTitle) current = current == 1 ? titles : current - 1;
    if (result == kNextTitle) current = current == titles ? 1 : current + 1;
    if (result <= PullDownTitleClick(1)) current = ClickedTitle(result);
    DrawTitle(ui, tables, before, marker, colours, 1);
    DrawTitle(ui, tables, current, marker, colours, 2);
    RestoreScreenArea(screen, covered, saved, ScreenSegment(screen));
    if (result == kPullDownEscape) return 0;
    if (result == kPullDownClosed) return kPullDownClosed;
  }
}

}  // namespace

void RunMenuBar(const ScreenContext& ui, const MenuTables& tables, char marker, int shadow,
                const MenuColours& colours, int& title, int& item) {
  const int titles = TitleCount(tables);
  ui.Colour(colours.foreground, colours.background);
  ui.Screen().ShowCursor(false);
  ui.WriteAt(2, 1, std::string(80, ' '));
  for (int t = 1; t <= titles; ++t) DrawTitle(ui, tables, t, marker, colours, 1);
  int current = (title >= 1 && title <= titles) ? title : 1;
  DrawTitle(ui, tables, current, marker, colours, 2);
  for (;;) {
    const int previous = current;
    const Input in = ui.pc.WaitInput();
    const BarAction action = in.mouse ? BarClick(tables, marker, *in.mouse, current)
                                      : BarKey(tables, titles, marker, in.key, current);
    if (action == BarAction::Leave) break;
    DrawTitle(ui, tables, previous, marker, colours, 1);
    DrawTitle(ui, tables, current, marker, colours, 2);
    if (action == BarAction::Open) {
      const int chosen = RunPullDowns(ui, tables, {marker, shadow, colours}, current);
      // A click outside the pull-down closes it; the bar stays.
      if (chosen == kPullDownClosed) continue;
      if (chosen == 0) break;
      title = current;
      item = chosen;
      return;
    }
  }
  title = 0;
  item = 0;
}

}  // namespace keylark
