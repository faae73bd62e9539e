/*
 * Exercises the Files services and the examiner's result-file service against files put in the
 * harness folder, with keys scripted ahead. Where a service ends waiting for a key, the test
 * expects ScriptExhausted and reads the screen; otherwise the script leaves by Esc. ExamFilesTest
 * first sets an examiner password and saves a result record R1 for the tests to open.
 */
#include "file_service/file_services.h"

#include <cstdio>

#include "examiner/exam_files.h"
#include "examiner/examiner.h"
#include "scenarios/support.h"
#include "services/test_record.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(FileView, LongLinesTakeTwoRows) {
  Harness h;
  // The 80 characters give 75 on row 9 from column 5 and the last 5 on row 10, so the short line
  // falls to row 11.
  h.Put("A.MOR", std::string(80, 'x') + "\r\nshort\r\n");
  h.pc.Type("{Enter}");
  EXPECT_THROW(ViewFile(h.st, ""), ScriptExhausted);
  EXPECT_EQ(h.Text(9, 5, 75), std::string(75, 'x'));
  EXPECT_EQ(h.Text(10, 5, 6), "xxxxx ");
  EXPECT_EQ(h.Text(11, 5, 5), "short");
  EXPECT_EQ(h.Text(22, 24, 30), " contains the text above .... ");
  Harness m;
  // A typed name missing from the folder ends in the not-found message on row 25.
  m.pc.Type("tnofile{Enter}");
  EXPECT_THROW(ViewFile(m.st, ""), ScriptExhausted);
  EXPECT_EQ(m.Text(25, 10, 16), " File not found,");
}

TEST(FileView, EditingSavesWithBareLineBreaksAndCrLfAtTheEnd) {
  Harness h;
  h.Put("A.MOR", "one\r\ntwo\r\n");
  // Enter picks A.MOR and End reaches the end mark. Esc twice finishes, Enter at the save prompt
  // saves over the file, and the final Esc leaves the chooser.
  h.pc.Type("{Enter}{End}x{Esc}{Esc}{Enter}{Esc}");
  ViewFile(h.st, "Ed");
  EXPECT_EQ(h.Read("A.MOR"), "one\rtwoX\r\n");  // only typed letters become capitals
}

TEST(FileDelete, YesDeletesOtherKeysKeepAndMissingNamesAreReported) {
  Harness h;
  h.Put("A.MOR", "x");
  // Three rounds run in one call: N keeps the file, Y deletes it, and a missing name is reported.
  // The space after each answer brings the chooser back, and Esc leaves.
  h.pc.Type("{Enter}n ");
  h.pc.Type("{Enter}y ");
  h.pc.Type("tghost{Enter}y{Esc}");
  DeleteFile(h.st);
  EXPECT_FALSE(h.Exists("A.MOR"));
  EXPECT_EQ(h.Text(22, 11, 20), "GHOST.MOR not found.");
}

// With more than 90 files the list reaches the prompt's row and the one below;
// the question stands there alone.
TEST(FileDelete, TheQuestionStandsAloneOverALongList) {
  Harness h;
  for (int i = 1; i <= 102; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%03dQ.MOR", i);
    h.Put(name, "x");
  }
  h.pc.Type("{Left}{Enter}");  // Left from the first name is the last
  EXPECT_THROW(DeleteFile(h.st), ScriptExhausted);
  EXPECT_EQ(h.Row(22), std::string(9, ' ') + " Are you sure you want to delete N102Q.MOR <Y>_<N>?" +
                           std::string(20, ' '));
  EXPECT_EQ(h.Row(23), std::string(80, ' '));
  EXPECT_EQ(h.Text(21, 4, 5), "N085Q");  // the rows above keep the list
}

TEST(FileDelete, AFolderIsKeptAndNothingSaysItWasDeleted) {
  Harness h;
  std::filesystem::create_directory(h.pc.Folder() / "DIRX.MOR");
  // Y on a folder: the delete fails and the handler's message on row 25 waits for a key.
  h.pc.Type("tdirx{Enter}y");
  EXPECT_THROW(DeleteFile(h.st), ScriptExhausted);  // the handler's message waits
  EXPECT_EQ(h.Text(25, 10, 31), " You tried to read a directory ");
  Harness again;
  std::filesystem::create_directory(again.pc.Folder() / "DIRX.MOR");
  // The k dismisses the handler's message, so the service goes on to report the folder as kept.
  again.pc.Type("tdirx{Enter}yk{Esc}");
  DeleteFile(again.st);
  EXPECT_EQ(again.Text(22, 11, 35), "DIRX.MOR has NOT been deleted . . .");
  EXPECT_EQ(again.Row(22).find("deleted."), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(again.pc.Folder() / "DIRX.MOR"));
}

TEST(FilePrint, NoSendsNothingAndYesPrintsTheFile) {
  Harness h;
  h.Put("A.MOR", "line one\r\n");
  // N at PrinterReady's question ends the print before any output.
  h.pc.Type("{Enter}n");
  PrintFile(h.st);
  EXPECT_EQ(h.pc.TestPrinter().Output(), "");
  EXPECT_EQ(h.pc.TestPrinter().Probes(), 0);  // not even the blank that checks the printer
  h.pc.Type("{Enter}y ");
  PrintFile(h.st);
  // ESC G and ESC H switch double strike on and off around the name.
  EXPECT_NE(h.pc.TestPrinter().Output().find("File:- \x1bG"
                                             "A.MOR\x1bH"),
            std::string::npos);
  EXPECT_NE(h.pc.TestPrinter().Output().find("   line one\r\n\x0c"), std::string::npos);
}

TEST(FileType, ANewFileIsTypedAndSaved) {
  Harness h;
  // Typed letters become capitals, and the saved file ends in CR LF.
  h.pc.Type("cq de{Esc}{Esc}qso{Enter}");
  TypeNewFile(h.st);
  EXPECT_EQ(h.Read("QSO.MOR"), "CQ DE\r\n");
}

class ExamFilesTest : public ::testing::Test {
 protected:
  Harness h;
  void SetUp() override {
    // The keys answer the password-setting dialogue: Ann, then pw twice.
    h.pc.Type("Ann{Enter}pw{Enter}pw{Enter}");
    ExaminerMode mode = ExaminerMode::SetPassword;
    std::string password;
    ExaminerControl(h.st, mode, h.st.SystemSecured, password);
    TestRecord r;
    r.candidate = "Jo";
    r.protector = "Ann";
    r.wordsPerMinute = 17;
    r.testText = "EE";
    r.answer = "EE";
    std::string name = "R1";
    SaveTestRecord(h.st, name, r);
  }
};

TEST_F(ExamFilesTest, RightPasswordShowsTheReviewThenOffersToOpen) {
  // Enter picks R1, pw opens it, Esc closes the review, and N declines to open the system.
  h.pc.Type("{Enter}pw{Enter}{Esc}n");
  ExamFileService(h.st);
  EXPECT_EQ(h.st.SystemSecured, -1);  // N leaves it secured
  EXPECT_EQ(h.st.SecurePassword, "pw");
  // Opening the record copies its speed and candidate into the program state.
  EXPECT_EQ(h.st.Settings.WordsPerMinute, 17);
  EXPECT_EQ(h.st.CandidateName, "Jo");
  // Secured: no password is asked.
  h.pc.Type("{Enter}{Esc}y");
  ExamFileService(h.st);
  EXPECT_EQ(h.st.SystemSecured, 0);
}

TEST_F(ExamFilesTest, WrongPasswordAndEscape) {
  // A wrong password leaves the examiner message waiting for a key.
  h.pc.Type("{Enter}no{Enter}");
  EXPECT_THROW(ExamFileService(h.st), ScriptExhausted);
  EXPECT_EQ(h.st.SystemSecured, 0);
  EXPECT_EQ(h.Text(14, 21, 44), "Examiner must open this File. <ESC> for Menu");
  h.pc.Type("x{Esc}");  // any key lists the files again; Esc there leaves
  ExamFileService(h.st);
  h.pc.Type("{Esc}");
  ExamFileService(h.st);
  EXPECT_EQ(h.st.CurrentFileName, "");
}

}  // namespace
}  // namespace keylark
