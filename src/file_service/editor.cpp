/*
 * A full-screen text editor that works in place on the caller's string inside a fixed rectangle,
 * ending in a dialogue that saves the result. Run paints the rectangle and feeds keys to KeyStep;
 * each key handler moves the cursor or changes the text and says whether the screen needs nothing,
 * a repaint or a full redraw. Before every key, PlaceCursor brings the cursor's screen row and
 * column, the scroll offset and the 1-based position_ into step. While editing, the text carries
 * an end mark that Repaint appends and the finishing dialogue removes. Esc opens that dialogue,
 * which in a secured system first asks the examiner's password and then saves the text as a named
 * file or a test result file.
 */
#include "file_service/editor.h"

#include <algorithm>
#include <cstdio>

#include "core/frame.h"
#include "examiner/examiner.h"
#include "platform/disk/files.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "services/errors.h"
#include "services/file_choice.h"
#include "services/test_record.h"
#include "toolkit/input_field.h"
#include "toolkit/window.h"

namespace keylark {
namespace {

// Whether the finishing dialogue ended the editing or sent the candidate back to it.
enum class Finish { Editing, Done };

class Editor {
 public:
  Editor(ProgramState& st, int top, int bottom, int left, int right, std::string& text,
         const std::string& target)
      : st_(st),
        top_(top),
        bottom_(bottom),
        left_(left),
        right_(right),
        width_(right - left),
        height_(bottom - top + 1),
        text_(text),
        target_(target),
        cursorRow_(top),
        cursorColumn_(left) {}

  // A key that answers Stay is followed by the next key with no repaint; Repaint and Redraw end
  // the inner loop so the rectangle is drawn again, Redraw first clearing what the dialogue box
  // covered.
  void Run() {
    FullRedraw();
    for (;;) {
      Repaint();
      bool repaint = false;
      while (!repaint) {
        const KeyResult result = KeyStep();
        if (result == KeyResult::Done) return;
        if (result == KeyResult::Redraw) FullRedraw();
        repaint = result != KeyResult::Stay;
      }
    }
  }

 private:
  enum class KeyResult { Stay, Repaint, Redraw, Done };

  int Length() const { return static_cast<int>(text_.size()); }

  void FullRedraw() {
    st_.Normal();
    st_.Screen().SetScrollRegion(top_, bottom_);
    ClearRows(st_, top_, bottom_);
  }

  void Repaint() {
    const ColourScheme& c = st_.ColourScheme;
    st_.Normal();
    // The end mark is the editor's own last character; a 174 in the text is
    // text like any other, also at its end.
    if (!hasEndMark_) {
      text_.push_back(kEditorEndMark);
      hasEndMark_ = true;
    }
    // Rows are rounded up and count the end mark: 121 characters in rows of 60 make 3 rows.
    lineCount_ = (Length() + width_ - 1) / width_;
    // Scroll is pulled back so that the last text row is no higher than the bottom row, and is
    // floored at 0 when the text is shorter than the rectangle.
    if (lineCount_ - height_ < scroll_) scroll_ = lineCount_ - height_;
    if (scroll_ < 0) scroll_ = 0;
    for (int row = top_; row <= bottom_; ++row) {
      st_.Normal();
      // n is the text row number counted from 1; every fifth row shows it in the margin, and the
      // first screen row is labelled "Line #" instead.
      const int n = row - top_ + scroll_ + 1;
      std::string margin(6, ' ');
      if (n % 5 == 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, n < 100 ? "%2d" : "%%%d", n);
        margin = buffer;
      }
      st_.WriteAt(row, 2, margin);
      if (row == top_) st_.WriteAt(row, 2, "Line #");
      st_.At(row, left_);
      const int first = (row - top_ + scroll_) * width_;
      bool endShown = false;
      for (int k = 0; k < width_; ++k) {
        const int i = first + k;
        // Cells after the end mark or past the text are painted blank in the marker colours,
        // covering older characters.
        if (endShown || i >= Length()) {
          st_.Colour(c.MarkerForeground, c.HintBackground);
          st_.Write(" ");
          continue;
        }
        const char ch = text_[static_cast<size_t>(i)];
        const bool endMark = i == Length() - 1;
        // Carriage returns typed with Enter are shown as a line-break glyph and do not start a new
        // row; each row holds exactly width_ characters.
        if (ch == '\r' || endMark) {
          st_.Colour(c.MarkerForeground, c.HintBackground);
          st_.Write(std::string(1, ch == '\r' ? kLineBreakGlyph : kEditorEndMark));
          endShown = endMark;
        } else {
          st_.Colour(0, c.HintBackground);
          st_.Write(std::string(1, ch));
        }
      }
      if (endShown || first + width_ >= Length()) break;
    }
    st_.Normal();
  }

  // Keeps the cursor on the text and works out its place in it.
  void PlaceCursor() {
    // A column left of the rectangle, as Backspace or End can leave it, wraps to the last column
    // of the row above.
    if (cursorColumn_ < left_) {
      cursorColumn_ = right_ - 1;
      --cursorRow_;
    }
    if (cursorColumn_ > right_ - 1) cursorColumn_ = right_ - 1;
    if (cursorRow_ < top_) cursorRow_ = top_;
    // On the bottom row showing the text's last, partial row, the column is held to the end mark:
    // with width 60 and 125 characters the cursor goes no further than left_ + 4.
    if (Length() % width_ != 0 && lineCount_ - height_ == scroll_ && cursorRow_ == bottom_) {
      cursorColumn_ = std::min(cursorColumn_, Length() % width_ + left_ - 1);
    }
    if (cursorRow_ > bottom_) cursorRow_ = bottom_;
    // position_ counts from 1 along the text: top_ 6, row 7, scroll_ 0, column left_ + 2 and width
    // 60 give 60 + 2 + 1 = 63; past the end it is held to the end mark.
    position_ = (cursorRow_ - top_ + scroll_) * width_ + (cursorColumn_ - left_) + 1;
    if (position_ > Length()) position_ = Length();
    st_.At(cursorRow_, cursorColumn_);
    st_.Screen().ShowCursor(true);
  }

  KeyResult KeyStep() {
    PlaceCursor();
    const std::string k = st_.Pc().WaitKey();
    // An extended key carries its scan code in its second character.
    if (key::IsExtended(k)) return ExtendedKey(static_cast<unsigned char>(k[1]));
    const char c = k[0];
    if (c == key::kBackspace) {
      Backspace();
      return KeyResult::Repaint;
    }
    if (c == key::kEsc) {
      st_.Screen().ShowCursor(false);
      // The dialogue's box covers the text, so going back to editing needs a full redraw.
      return FinishingDialogue() == Finish::Done ? KeyResult::Done : KeyResult::Redraw;
    }
    // Enter is stored as a carriage return and every other key is upper-cased; either goes in
    // before the cursor.
    Insert(c == key::kEnter ? '\r' : UpperChar(c));
    return KeyResult::Repaint;
  }

  KeyResult ExtendedKey(unsigned char scan) {
    switch (scan) {
      case key::kUp:
        return Up();
      case key::kDown:
        return Down();
      case key::kLeft:
        return Left();
      case key::kRight:
        return Right();
      case key::kPgUp:
        // PgUp moves back a screenful, stopping at the first row.
        scroll_ = std::max(scroll_ - height_, 0);
        return KeyResult::Repaint;
      case key::kPgDn:
        // PgDn moves on a screenful, or else to the scroll that puts the last row at the bottom;
        // Repaint floors that at 0 for short texts.
        if (scroll_ + cursorRow_ + height_ <= lineCount_) {
          scroll_ += height_;
        } else {
          scroll_ = lineCount_ - height_;
        }
        return KeyResult::Repaint;
      case key::kHome:
        cursorColumn_ = left_;
        return KeyResult::Stay;
      case key::kEnd:
        cursorColumn_ = right_ - 1;
        // On the text's last row End stops at the end mark: 125 characters in rows of 60 put it at
        // left_ + 4.
        if (cursorRow_ == Length() / width_ + top_ - scroll_) {
          cursorColumn_ = Length() % width_ + left_ - 1;
        }
        return KeyResult::Repaint;
      case key::kDel:
        Delete();
        return KeyResult::Repaint;
      default:
        return KeyResult::Stay;
    }
  }

  // Left from a row's first column goes to the end of the row above.
  KeyResult Left() {
    if (cursorColumn_ > left_) {
      --cursorColumn_;
      return KeyResult::Stay;
    }
    // At the first column Left goes to the last column of the row above, except on the text's
    // first character.
    if (position_ > 1) {
      cursorColumn_ = right_ - 1;
      return Up();
    }
    return KeyResult::Stay;
  }

  // Right from a row's last column goes to the start of the row below; the
  // end mark stops it.
  KeyResult Right() {
    if (position_ == Length()) return KeyResult::Stay;
    if (cursorColumn_ < right_ - 1) {
      ++cursorColumn_;
      return KeyResult::Stay;
    }
    cursorColumn_ = left_;
    return Down();
  }

  KeyResult Up() {
    if (cursorRow_ > top_) {
      --cursorRow_;
      return KeyResult::Stay;
    }
    // At the top row Up scrolls one row when text lies above, which needs a repaint.
    if (scroll_ > 0) {
      --scroll_;
      return KeyResult::Repaint;
    }
    return KeyResult::Stay;
  }

  KeyResult Down() {
    if (cursorRow_ < bottom_) {
      ++cursorRow_;
      return KeyResult::Stay;
    }
    // At the bottom row Down scrolls only while text rows remain below, but asks for a repaint
    // either way.
    if (lineCount_ - height_ > scroll_) ++scroll_;
    return KeyResult::Repaint;
  }

  void Insert(char c) {
    // position_ counts from 1, so the character goes in front of the one under the cursor.
    text_.insert(text_.begin() + (position_ - 1), c);
    ++cursorColumn_;
    if (cursorColumn_ >= right_ - 1) {
      if (cursorRow_ < bottom_) {
        cursorColumn_ = left_;
        ++cursorRow_;
      } else if (lineCount_ - height_ > scroll_ || cursorColumn_ == right_) {
        ++scroll_;
        cursorColumn_ = left_;
      }
    }
  }

  void Backspace() {
    if (position_ > 1) {
      // Removes the character before the cursor; at the first position nothing is removed.
      text_.erase(static_cast<size_t>(position_ - 2), 1);
      // True when the cursor stood on the end mark; there the row is kept when the column wraps.
      const bool onEndMark = position_ == Length() + 1;
      --cursorColumn_;
      if (cursorColumn_ < left_ && cursorRow_ > top_) {
        cursorColumn_ = right_ - 1;
        if (!onEndMark) --cursorRow_;
      } else if (cursorColumn_ < left_ && cursorRow_ == top_) {
        ++cursorColumn_;
      }
    }
    // When the text now fills its rows exactly, the cursor row moves down one; PlaceCursor keeps
    // it inside the rectangle on the next key.
    if (Length() % width_ == 0) ++cursorRow_;
  }

  void Delete() {
    // Only characters before the end mark are removed this way.
    if (position_ < Length()) text_.erase(static_cast<size_t>(position_ - 1), 1);
    // When the cursor ends on the end mark, the mark is dropped for the next Repaint to append
    // again, and the cursor steps one column left, to right_ - 1 on the same row when it was at
    // the first column.
    if (position_ == Length()) {
      DropEndMark();
      --cursorColumn_;
      if (cursorColumn_ < left_) cursorColumn_ = right_ - 1;
    }
    if (Length() % width_ == 0) ++cursorRow_;
  }

  void Dialogue(const std::string& title) {
    DrawDialog(st_.Screen(), {.top = 10, .left = 9, .bottom = 16, .right = 70}, title);
  }

  void Say(int row, int column, const std::string& text) {
    st_.Colour(14, 11);
    st_.WriteAt(row, column, text);
  }

  Finish FinishingDialogue() {
    Dialogue(" Finished Editing? ");
    st_.WriteAt(12, 15, "Press <ESC> again if you have really finished");
    st_.WriteAt(14, 15, "<ANY_OTHER_KEY> to continue editing . . .");
    const std::string finishing = st_.Pc().WaitKey();
    // The mark goes before anything is saved, so neither a saved file nor the caller's string
    // keeps it; going back to editing lets Repaint add it again.
    DropEndMark();
    // ReviewTakenTest reads SaveAnswer afterwards to find the result file, so an earlier name
    // cannot stand for this text.
    st_.SaveAnswer.clear();
    if (finishing != key::kEscText) return Finish::Editing;
    for (;;) {
      // In a secured system the examiner's password comes before the save prompt; once
      // ExaminerControl leaves SystemSecured at 0, later passes of this loop take the first
      // branch.
      if (st_.SystemSecured == 0) {
        thanks_ = "Done: Thankyou" + std::string(36, ' ');
        Say(12, 11, thanks_);
      } else {
        Dialogue(" Examiner ");
        for (;;) {
          st_.WriteAt(12, 15, "Your Password: ");
          std::string password = InputField(st_.Ui(), kPasswordField, 0, 0, kAnyCharacter, 8);
          ExaminerMode mode = ExaminerMode::CheckOpenPassword;
          ExaminerControl(st_, mode, st_.SystemSecured, password);
          st_.Colour(14, 11);
          st_.At(14, 15);
          if (st_.SystemSecured == 0) {
            thanks_ = "Unprotected: Thankyou" + std::string(36, ' ');
            Say(12, 11, thanks_);
            break;
          }
          st_.Write("Invalid password - try again        ");
        }
      }
      for (;;) {
        SavePrompt();
        if (st_.SaveAnswer == key::kEscText) return End();
        // An empty name or a blank offers leaving without a save; any other key goes round the
        // outer loop, which writes the thanks line again and asks anew.
        if (st_.SaveAnswer.empty() || st_.SaveAnswer == " ") {
          Say(14, 11, "<ESC> to continue without saving . . ." + std::string(15, ' '));
          if (st_.Pc().WaitKey() == key::kEscText) return End();
          st_.SaveAnswer.clear();
          break;  // back to "Done" and the prompt
        }
        if (Save() == Saved::Yes) return End();
      }
    }
  }

  enum class Saved { Yes, AskAgain };

  // Saves the text as the answer at the prompt asks. A name the rules reject,
  // and a write that fails, bring the prompt back with the text kept: only Esc
  // at the prompt gives the text up.
  Saved Save() {
    // A target of more than four characters with a dot fourth from the end is a file name: the
    // text is written there as it stands after one key at the prompt.
    if (target_.size() > 4 && target_[target_.size() - 4] == '.') {
      return Written(WriteText(target_));
    }
    CheckFileName(st_, st_.SaveAnswer);
    if (st_.ErrorClass == ErrorClass::NameRejected) {
      st_.ErrorClass = ErrorClass::None;
      return Saved::AskAgain;
    }
    // Target "x" saves a plain text file with .MOR; any other target makes a test record with
    // .MRR.
    if (target_ == "x") return Written(WriteText(st_.SaveAnswer + ".MOR"));
    // SaveAnswer keeps the full name for the caller, e.g. "T1" becomes "T1.MRR"; a failed write
    // brings back the prompt, which overwrites it.
    st_.SaveAnswer += ".MRR";
    TestRecord record;
    record.candidate = st_.CandidateName;
    record.date = st_.Pc().DateText();
    record.time = st_.Pc().TimeText();
    record.wordsPerMinute = st_.Settings.WordsPerMinute;
    record.answer = text_;
    return Written(SaveTestRecord(st_, st_.SaveAnswer, record));
  }

  Saved Written(bool written) {
    if (written) return Saved::Yes;
    // The error has been shown; a question about the name that stood above
    // the prompt goes with it.
    st_.ErrorClass = ErrorClass::None;
    Say(12, 11, thanks_);
    return Saved::AskAgain;
  }

  void SavePrompt() {
    st_.Colour(14, 11);
    st_.At(14, 11);
    if (target_.size() > 4) {
      // Cut to 59 characters so that, starting at column 11, it stays inside the box's right edge
      // at column 70.
      st_.Write(("Save test as: " + target_ + ": <ENTER>, or <ESC> = no save.").substr(0, 59));
      st_.SaveAnswer = st_.Pc().WaitKey();
      return;
    }
    // The blanks after the colon leave room for the 8-character field typed at column 24, in front
    // of the extension.
    st_.Write(target_ == "x" ? "Save file as:        .MOR? <ESC> = no save.        "
                             : "Save test as:        .MRR? <ESC> = no save.        ");
    st_.SaveAnswer = InputField(st_.Ui(), "", 14, 24, kAnyCharacter, 8);
  }

  bool WriteText(const std::string& name) {
    // The saved text ends with CR LF; Guarded shows a failed write and yields false.
    const std::string contents = text_ + "\r\n";
    return Guarded(st_, [&] { st_.Files().WriteWhole(name, contents); });
  }

  void DropEndMark() {
    if (!hasEndMark_) return;
    text_.pop_back();
    hasEndMark_ = false;
  }

  Finish End() {
    st_.Normal();
    // Gives back the scroll region of rows 3 to 25 that FullRedraw narrowed to the rectangle.
    st_.Screen().SetScrollRegion(3, 25);
    st_.Screen().ShowCursor(false);
    return Finish::Done;
  }

  ProgramState& st_;
  // The rectangle the text is edited in; a row holds width_ characters (the
  // last column stays free for the cursor).
  const int top_, bottom_, left_, right_, width_, height_;
  // The caller's string, edited in place; it carries the end mark from Repaint until DropEndMark.
  std::string& text_;
  // Chooses the save: a file name with a dot fourth from its end, "x" for a named .MOR file, or
  // anything else for a .MRR test record.
  const std::string target_;
  // Screen row and column of the cursor; PlaceCursor derives position_ from them.
  int cursorRow_, cursorColumn_;
  int position_ = 1;   // of the cursor in the text, from 1
  int scroll_ = 0;     // text rows above the first one shown
  int lineCount_ = 0;  // text rows, the end mark's included
  // True while text_'s last character is the mark Repaint added, so DropEndMark removes only that
  // mark.
  bool hasEndMark_ = false;
  std::string thanks_;  // the line above the save prompt
};

}  // namespace

// Returns only after the finishing dialogue has ended the editing, by which time the end mark has
// left text.
void EditText(ProgramState& st, int top, int bottom, int left, int right, std::string& text,
              const std::string& target) {
  Editor editor(st, top, bottom, left, right, text, target);
  editor.Run();
}

}  // namespace keylark
