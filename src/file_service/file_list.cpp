/*
 * Asks whether to list result files (E in either case) or practice files (any other key). It
 * prints the matching heading at row 5, lets ChooseFile list the files, then waits on the
 * press-any-key message. Esc returns to the menu with nothing listed.
 */
#include "file_service/file_list.h"

#include "core/frame.h"
#include "guidance/messages.h"
#include "platform/key_text.h"
#include "platform/upper_case.h"
#include "services/file_choice.h"
#include "toolkit/window.h"

namespace keylark {

void FileListService(ProgramState& st) {
  ClearRows(st, 3, 23);
  ShowTitleLine(st, "+++++ FILE LIST SERVICE +++++", 1, 4);
  DrawDialog(st.Screen(), {.top = 10, .left = 18, .bottom = 16, .right = 62}, " SELECT ");
  st.WriteAt(12, 21, "<E>xam or Test file list");
  st.WriteAt(13, 21, "<ANY_OTHER_KEY> for practice files");
  st.WriteAt(14, 40, "<ESC> for Menu . . .");
  std::string k = st.Pc().WaitKey();
  st.Normal();
  ClearRows(st, 10, 17);
  st.At(5, 10);
  // Esc leaves before any listing; the dialogue rows have already been cleared.
  if (k == key::kEscText) return;
  if (UpperCase(k) == "E") {
    st.Write("List of Files ********.MRR in current directory:-");
    ChooseFile(st, FileListMode::ListResults);
  } else {
    st.Write("List of Files '********.MOR' in current directory:-");
    ChooseFile(st, FileListMode::ListPractice);
  }
  ShowMessage(st, msg::kPressAnyKey);
}

}  // namespace keylark
