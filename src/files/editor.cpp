/*
 * Implements EditText as a full-screen editor over a caller's string. Editor keeps the text as one
 * run of characters wrapped every w_ columns; an end-mark character is appended while editing and
 * removed before the text is handed back or saved. Run alternates two steps. Repaint draws the
 * rows visible under scroll_ with margin line numbers; KeyStep turns the screen cursor into the
 * 1-based text position pos_ and applies one key. Esc opens FinishingDialogue, which may require
 * the examiner password, then saves over an existing file, as a new .MOR file or as a .MRR test
 * record, or ends without saving.
 */
#include "files/editor.h"

#include <algorithm>
#include <cstdio>

#include "core/frame.h"
#include "examiner/examiner.h"
#include "screen/files.h"
#include "screen/input_field.h"
#include "screen/key_text.h"
#include "screen/upper_case.h"
#include "screen/window.h"
#include "services/errors.h"
#include "services/file_choice.h"
#include "services/test_record.h"

namespace keylark {
namespace {

enum class Finish { Editing, Done };

class Editor {
 public:
  // w_ is right minus left, so text uses columns left to right - 1; with 10 and 70 that is 60
  // columns.
  Editor(ProgramState& st, int top, int bottom, int left, int right, std::string& text,
         const std::string& target)
      : st_(st),
        t_(top),
        b_(bottom),
        l_(left),
        r_(right),
        w_(right - left),
        h_(bottom - top + 1),
        text_(text),
        target_(target),
        curRow_(top),
        curCol_(left) {}

  // Stay keeps reading keys without drawing; Repaint redraws the rows, Redraw first clears the
  // whole rectangle, and Done returns.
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
    st_.Screen().SetScrollRegion(t_, b_);
    ClearRows(st_, t_, b_);
  }

  // Draws from the row at scroll_ down to the row holding the end mark, then stops, leaving the
  // rows below as they were.
  void Repaint() {
    const ColourScheme& c = st_.ColourScheme;
    st_.Normal();
    // The end mark is the editor's own last character; a 174 in the text is
    // text like any other, also at its end.
    if (!hasEndMark_) {
      text_.push_back(kEditorEndMark);
      hasEndMark_ = true;
    }
    // nLines_ counts rows including the mark: three letters plus the mark in 60 columns give 1,
    // and 60 letters plus the mark give 2.
    nLines_ = (Length() + w_ - 1) / w_;
    // scroll_ is capped so the last text row sits no higher than the bottom row, and is 0 when the
    // text fits.
    if (nLines_ - h_ < scroll_) scroll_ = nLines_ - h_;
    if (scroll_ < 0) scroll_ = 0;
    for (int row = t_; row <= b_; ++row) {
      st_.Normal();
      const int n = row - t_ + scroll_ + 1;
      std::string margin(6, ' ');
      if (n % 5 == 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, n < 100 ? "%2d" : "%%%d", n);
        margin = buffer;
      }
      st_.WriteAt(row, 2, margin);
      if (row == t_) st_.WriteAt(row, 2, "Line #");
      st_.At(row, l_);
      const int first = (row - t_ + scroll_) * w_;
      bool endShown = false;
      for (int k = 0; k < w_; ++k) {
        const int i = first + k;
        if (endShown || i >= Length()) {
          st_.Colour(c.MarkerForeground, c.HintBackground);
          st_.Write(" ");
          continue;
        }
        const char ch = text_[static_cast<size_t>(i)];
        // Only the last character is drawn as the end mark; a '\r' anywhere shows as the
        // line-break glyph, both in marker colours.
        const bool endMark = i == Length() - 1;
        if (ch == '\r' || endMark) {
          st_.Colour(c.MarkerForeground, c.HintBackground);
          st_.Write(std::string(1, ch == '\r' ? kLineBreakGlyph : kEditorEndMark));
          endShown = endMark;
        } else {
          st_.Colour(0, c.HintBackground);
          st_.Write(std::string(1, ch));
        }
      }
      if (endShown || first + w_ >= Length()) break;
    }
    st_.Normal();
  }

  KeyResult KeyStep() {
    // Insert, Backspace and Delete can leave curCol_ left of the rectangle; here it wraps to the
    // last column of the row above.
    if (curCol_ < l_) {
      curCol_ = r_ - 1;
      --curRow_;
    }
    if (curCol_ > r_ - 1) curCol_ = r_ - 1;
    if (curRow_ < t_) curRow_ = t_;
    // With the text's last row on the bottom row, the cursor there cannot pass the end mark:
    // Length 4 (three letters and the mark) and left 10 allow column 13 at most.
    if (Length() % w_ != 0 && nLines_ - h_ == scroll_ && curRow_ == b_) {
      curCol_ = std::min(curCol_, Length() % w_ + l_ - 1);
    }
    if (curRow_ > b_) curRow_ = b_;
    // pos_ is the 1-based index of the character under the cursor, clamped onto the end mark when
    // the cursor is past the text; row 9, column 13 with top 9 and left 10 gives 4.
    pos_ = (curRow_ - t_ + scroll_) * w_ + (curCol_ - l_) + 1;
    if (pos_ > Length()) pos_ = Length();
    st_.At(curRow_, curCol_);
    st_.Screen().ShowCursor(true);
    const std::string k = st_.Pc().WaitKey();
    if (key::IsExtended(k)) {
      switch (static_cast<unsigned char>(k[1])) {
        case key::kUp:
          return Up();
        case key::kDown:
          return Down();
        case key::kLeft:
          if (curCol_ > l_) {
            --curCol_;
            return KeyResult::Stay;
          }
          // Left at the first column wraps to the previous row's last column, except on the very
          // first character.
          if (pos_ > 1) {
            curCol_ = r_ - 1;
            return Up();
          }
          return KeyResult::Stay;
        case key::kRight:
          if (pos_ == Length()) return KeyResult::Stay;
          if (curCol_ < r_ - 1) {
            ++curCol_;
            return KeyResult::Stay;
          }
          curCol_ = l_;
          return Down();
        case key::kPgUp:
          scroll_ = std::max(scroll_ - h_, 0);
          return KeyResult::Repaint;
        case key::kPgDn:
          if (scroll_ + curRow_ + h_ <= nLines_) {
            scroll_ += h_;
          } else {
            scroll_ = nLines_ - h_;
          }
          return KeyResult::Repaint;
        case key::kHome:
          curCol_ = l_;
          return KeyResult::Stay;
        case key::kEnd:
          curCol_ = r_ - 1;
          // End on the row holding the last line goes to the end mark: for "X" plus the mark,
          // column 2 + 10 - 1 = 11, so typing appends.
          if (curRow_ == Length() / w_ + t_ - scroll_) curCol_ = Length() % w_ + l_ - 1;
          return KeyResult::Repaint;
        case key::kDel:
          Delete();
          return KeyResult::Repaint;
        default:
          return KeyResult::Stay;
      }
    }
    const char c = k[0];
    if (c == key::kBackspace) {
      Backspace();
      return KeyResult::Repaint;
    }
    if (c == key::kEsc) {
      st_.Screen().ShowCursor(false);
      // Any key but a second Esc returns to editing with a full redraw.
      return FinishingDialogue() == Finish::Done ? KeyResult::Done : KeyResult::Redraw;
    }
    Insert(c == key::kEnter ? '\r' : UpperChar(c));
    return KeyResult::Repaint;
  }

  KeyResult Up() {
    if (curRow_ > t_) {
      --curRow_;
      return KeyResult::Stay;
    }
    if (scroll_ > 0) {
      --scroll_;
      return KeyResult::Repaint;
    }
    return KeyResult::Stay;
  }

  KeyResult Down() {
    if (curRow_ < b_) {
      ++curRow_;
      return KeyResult::Stay;
    }
    if (nLines_ - h_ > scroll_) ++scroll_;
    return KeyResult::Repaint;
  }

  void Insert(char c) {
    // The character goes before the one under the cursor, so with the cursor on the end mark it
    // appends.
    text_.insert(text_.begin() + (pos_ - 1), c);
    ++curCol_;
    // The cursor wraps on reaching column r_ - 1: after 59 characters in 60 columns it is at the
    // next row's first column, yet the 60th still lands in column r_ - 1 because pos_ is clamped
    // onto the mark.
    if (curCol_ >= r_ - 1) {
      if (curRow_ < b_) {
        curCol_ = l_;
        ++curRow_;
      } else if (nLines_ - h_ > scroll_) {
        ++scroll_;
        curCol_ = l_;
      } else if (curCol_ == r_) {
        ++scroll_;
        curCol_ = l_;
      }
    }
  }

  void Backspace() {
    if (pos_ > 1) {
      text_.erase(static_cast<size_t>(pos_ - 2), 1);
      // onEndMark means the cursor was on the end mark, so the row stays put when the column
      // wraps.
      const bool onEndMark = pos_ == Length() + 1;
      --curCol_;
      if (curCol_ < l_ && curRow_ > t_) {
        curCol_ = r_ - 1;
        if (!onEndMark) --curRow_;
      } else if (curCol_ < l_ && curRow_ == t_) {
        ++curCol_;
      }
    }
    // Whenever the text with its mark fills whole rows, as 59 characters and the mark do in 60
    // columns, the cursor row goes one down; KeyStep then keeps it within the bottom row.
    if (Length() % w_ == 0) ++curRow_;
  }

  void Delete() {
    // Deletes the character under the cursor, never the end mark.
    if (pos_ < Length()) text_.erase(static_cast<size_t>(pos_ - 1), 1);
    // Once the end mark is under the cursor, whether it was there already or the deletion brought
    // it there, the mark is dropped for Repaint to put back and the cursor steps one column left.
    if (pos_ == Length()) {
      DropEndMark();
      --curCol_;
      if (curCol_ < l_) curCol_ = r_ - 1;
    }
    if (Length() % w_ == 0) ++curRow_;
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
    // The mark is removed before any save; Repaint restores it if editing goes on.
    DropEndMark();
    st_.SaveAnswer.clear();
    if (finishing != key::kEscText) return Finish::Editing;
    for (;;) {
      if (st_.SystemSecured == 0) {
        thanks_ = "Done: Thankyou" + std::string(36, ' ');
        Say(12, 11, thanks_);
      } else {
        Dialogue(" Examiner ");
        // This loop ends only when ExaminerControl leaves SystemSecured at 0.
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
        // An empty or single-space answer asks whether to give the text up; any key but Esc clears
        // the answer and goes back through the Done line to the prompt.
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
    // A target whose fourth character from the end is a dot is an existing file and is saved over
    // under its own name.
    if (target_.size() > 4 && target_[target_.size() - 4] == '.') {
      return Written(WriteText(target_));
    }
    CheckFileName(st_, st_.SaveAnswer);
    if (st_.ErrorClass == ErrorClass::NameRejected) {
      st_.ErrorClass = ErrorClass::None;
      return Saved::AskAgain;
    }
    // Target "x" writes a new practice file; any other short target makes a .MRR record of the
    // candidate, date, time and speed, with the text as the answer.
    if (target_ == "x") return Written(WriteText(st_.SaveAnswer + ".MOR"));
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
    // An existing file's name is offered as it stands, and one key answers: Esc gives up, space
    // asks about giving up, and other keys save.
    if (target_.size() > 4) {
      st_.Write(("Save test as: " + target_ + ": <ENTER>, or <ESC> = no save.").substr(0, 59));
      st_.SaveAnswer = st_.Pc().WaitKey();
      return;
    }
    st_.Write(target_ == "x" ? "Save file as:        .MOR? <ESC> = no save.        "
                             : "Save test as:        .MRR? <ESC> = no save.        ");
    // A new name goes in an eight-character field at row 14, column 24, inside the shown .MOR or
    // .MRR template.
    st_.SaveAnswer = InputField(st_.Ui(), "", 14, 24, kAnyCharacter, 8);
  }

  bool WriteText(const std::string& name) {
    // Line breaks inside stay bare '\r'; only the end of the file gets '\r\n'.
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
    st_.Screen().SetScrollRegion(3, 25);
    st_.Screen().ShowCursor(false);
    return Finish::Done;
  }

  ProgramState& st_;
  const int t_, b_, l_, r_, w_, h_;
  // The caller's string, edited in place; the end mark sits at its end only while hasEndMark_ is
  // set.
  std::string& text_;
  const std::string target_;
  int curRow_, curCol_;
  int pos_ = 1;
  int scroll_ = 0;
  // nLines_ is the rows the text and its mark take, as of the last Repaint.
  int nLines_ = 0;
  bool hasEndMark_ = false;
  std::string thanks_;  // the line above the save prompt
};

}  // namespace

void EditText(ProgramState& st, int top, int bottom, int left, int right, std::string& text,
              const std::string& target) {
  Editor editor(st, top, bottom, left, right, text, target);
  editor.Run();
}

}  // namespace keylark
