// Entry points of the features the main menu dispatches to.
#pragma once

#include <string>

#include "shell/program_state.h"

namespace keylark {

// Files
void FileListService(ProgramState& st);
void FileTypeService(ProgramState& st);
void FileViewService(ProgramState& st, const std::string& modeText);
void FilePrintService(ProgramState& st);
void FileDeleteService(ProgramState& st);
void ExamFileService(ProgramState& st);
void RunFilePractice(ProgramState& st);
// Practice
void RunPracticeGroups(ProgramState& st);
void RunTypeAndListen(ProgramState& st);
// Tests
void RunRandomGroupTest(ProgramState& st, int& testFormat);
void RunExamFromFile(ProgramState& st);
// Examiner
void ExaminerControl(ProgramState& st, int& mode, int& systemSecured, std::string& text);

}  // namespace keylark
