// Features whose screens are not built yet: the menu returns at once.
#include "shell/features.h"

namespace keylark {

void FileTypeService(ProgramState& /*st*/) {}
void FileViewService(ProgramState& /*st*/, const std::string& /*modeText*/) {}
void FilePrintService(ProgramState& /*st*/) {}
void FileDeleteService(ProgramState& /*st*/) {}
void ExamFileService(ProgramState& /*st*/) {}
void RunRandomGroupTest(ProgramState& /*st*/, int& /*testFormat*/) {}
void RunExamFromFile(ProgramState& /*st*/) {}

}  // namespace keylark
