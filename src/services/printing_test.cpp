/*
 * Drives the print dialogue from scripted keys against the harness's test printer, which records
 * each job's printout and title and can fail the next print. Print types the script, opens the
 * window and calls PrintReport only when PrinterReady returns true, so the script's first key
 * answers "Printer on line and paper in?".
 */
#include "services/printing.h"

#include "scenarios/support.h"
#include "toolkit/window.h"

namespace keylark {
namespace {

using testing::Harness;

class PrintingTest : public ::testing::Test {
 protected:
  Harness h;
  // The script is used in order: the ready question, any printer-error questions that come up, and
  // last the key that closes "Press <ANY_KEY> to continue".
  void Print(const std::string& keys) {
    h.pc.Type(keys);
    OpenPrintWindow(h.st, " Print File ");
    if (PrinterReady(h.st)) PrintReport(h.st, "REPORT\r\n", "A.MOR");
  }
};

TEST_F(PrintingTest, AReportIsOnePrintoutAndTheWindowSaysWhereItWent) {
  Print("y ");
  ASSERT_EQ(h.pc.TestPrinter().Jobs().size(), 1U);
  EXPECT_EQ(h.pc.TestPrinter().Jobs()[0].printout, "REPORT\r\n");
  EXPECT_EQ(h.pc.TestPrinter().Jobs()[0].title, "A.MOR");
  EXPECT_EQ(h.Text(13, 15, 18), "Printing . . .Done");
  EXPECT_EQ(h.Text(14, 15, 24), "Sent to the test printer");
}

TEST_F(PrintingTest, APrintoutThePrinterWasNotReadyForGoesOutAgainWhenMended) {
  h.pc.TestPrinter().FailNextPrint(err::kOutOfPaper);
  Print("yy ");  // ready; "Printer error! Is it corrected?" yes; any key
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
  EXPECT_EQ(h.pc.TestPrinter().Jobs().size(), 1U);
  EXPECT_EQ(h.Text(13, 15, 18), "Printing . . .Done");
}

TEST_F(PrintingTest, GivingUpOnAPrintoutSaysItFailed) {
  h.pc.TestPrinter().FailNextPrint(err::kDeviceFault);
  Print("yn ");
  EXPECT_TRUE(h.pc.TestPrinter().Jobs().empty());
  EXPECT_EQ(h.Text(13, 15, 20), "Printing . . .Failed");
  EXPECT_EQ(h.Text(14, 15, 36), "The test printer fails with error 25");
}

}  // namespace
}  // namespace keylark
