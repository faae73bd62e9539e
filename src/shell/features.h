// Entry points of the features the main menu dispatches to.
#pragma once

#include <string>

#include "core/program_state.h"

namespace keylark {

// Files
void FileListService(ProgramState& st);
void TypeNewFile(ProgramState& st);
void ViewFile(ProgramState& st, const std::string& modeText);
void PrintFile(ProgramState& st);
void DeleteFile(ProgramState& st);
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
