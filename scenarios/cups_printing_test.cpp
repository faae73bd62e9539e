// Printouts through a real CUPS server: a private scheduler with file-backed
// queues takes the program's printouts, runs its own filters on them, and the
// tests read what reached the queue's file.
#include <cups/cups.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "file_service/file_services.h"
#include "platform/printer/cups_printer.h"
#include "scenarios/cups_server.h"
#include "scenarios/support.h"
#include "services/review.h"

namespace keylark {
namespace {

using testing::CommandOutput;
using testing::Harness;
using testing::PrivateCupsServer;

// A text-only queue in the printer's own character set and without margins:
// what it writes is what the printout put on paper, byte for byte.
const std::vector<std::string> kTextQueue = {"-m", "drv:///cupsfilters.drv/textonly.ppd",
                                             "-o", "PrinterEncoding=CP437",
                                             "-o", "page-left=0",
                                             "-o", "page-right=0",
                                             "-o", "page-top=0",
                                             "-o", "page-bottom=0"};
const std::vector<std::string> kPdfQueue = {
    "-P", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WithoutReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Bytes below a blank other than the line and page ends: printer commands
// that leaked through.
std::string StrayControls(const std::string& text) {
  std::string stray;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 32 && b != '\r' && b != '\n' && b != '\f') || b == 127) stray += c;
  }
  return stray;
}

// The harness, printing the way a real run does: CUPS first, then the port
// (none here), then the print file.
void PrintTheRealWay(Harness& h) {
  h.pc.UsePrinter(std::make_unique<SystemPrinter>(h.pc.Folder() / "no-parallel-port",
                                                  h.pc.Folder() / "PRINTER.PRN"));
}

TEST(CupsPrinting, AFileAndAResultReachTheDefaultQueueAsPlainText) {
  PrivateCupsServer cups;
  const auto out = cups.AddQueue("keylark-text", kTextQueue);
  cups.SetDefault("keylark-text");
  Harness h;
  PrintTheRealWay(h);

  h.Put("PARIS.MOR", "PARIS PARIS\r\n73 \x8e\xc4\xc4\r\n");
  h.pc.Type("{Enter}y ");
  PrintFile(h.st);
  EXPECT_EQ(h.Text(13, 15, 18), "Printing . . .Done");
  EXPECT_EQ(h.Text(14, 15, 39), "Sent to the printer keylark-text, job 1");
  ASSERT_TRUE(cups.WaitForJob("keylark-text", 1)) << cups.Log();
  const std::string file = ReadFile(out);
  EXPECT_EQ(WithoutReturns(file), std::string(18, ' ') +
                                      "V A N T R E L L   S O F T W A R E\n"
                                      "\n\n"  // the line feed and the line end after it
                                      "                ++++ TEST/EXAMINATION ON KEYLARK ++++\n"
                                      "\n\n"
                                      "      File:- PARIS.MOR\n"
                                      "\n\n"
                                      "   PARIS PARIS\n"
                                      "   73 \x8e\xc4\xc4\n"
                                      "\f");

  TestRecord r;
  r.candidate = "Jo Bloggs";
  r.date = "12-12-2026";
  r.time = "10:00:05";
  r.wordsPerMinute = 12;
  r.elapsedSeconds = 125.6F;
  r.testText = "ABCDE FGHIJ KLMNO PQRST UVWXY ";
  r.answer = "ABCDE FGHXJ";
  h.pc.Type("py {Esc}");
  std::string name;
  ReviewTestResults(h.st, name, r);
  ASSERT_TRUE(cups.WaitForJob("keylark-text", 2)) << cups.Log();
  const std::string result = WithoutReturns(ReadFile(out));
  EXPECT_NE(result.find("\n Test by: Jo Bloggs"), std::string::npos) << result;
  EXPECT_NE(result.find("\n      This was the test:-\n   ABCDE FGHIJ KLMNO PQRST UVWXY\n"),
            std::string::npos)
      << result;
  // The answer filled up to the test's length with the light shade.
  EXPECT_NE(result.find("\n   ABCDE FGHXJ" + std::string(19, '\xb0') + "\n"), std::string::npos)
      << result;
  EXPECT_NE(result.find("\n   Score:  33.3%\n   Errors: 20 out of 30 symbols.\n"),
            std::string::npos)
      << result;
  EXPECT_EQ(StrayControls(file + ReadFile(out)), "");
  EXPECT_FALSE(h.Exists("PRINTER.PRN"));
}

TEST(CupsPrinting, APdfQueueSetsTheDoubleStrikeInBold) {
  PrivateCupsServer cups;
  const auto out = cups.AddQueue("keylark-pdf", kPdfQueue);
  cups.SetDefault("keylark-pdf");
  Harness h;
  PrintTheRealWay(h);
  h.Put("PARIS.MOR", "PARIS PARIS\r\n");
  h.pc.Type("{Enter}y ");
  PrintFile(h.st);
  ASSERT_TRUE(cups.WaitForJob("keylark-pdf", 1)) << cups.Log();
  // The filters embed the fonts without a text mapping, so the words cannot
  // be read back; the pages and the fonts can. The closing form feed ends the
  // one page instead of adding a blank one; the double strike is set in a
  // second, bold font.
  const std::string info = CommandOutput("pdfinfo " + out.string() + " 2>&1");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  const std::string fonts = CommandOutput("pdffonts " + out.string() + " 2>&1");
  EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2 + 2) << fonts;
}

TEST(CupsPrinting, AQueueThatRefusesOrIsStoppedIsNotReady) {
  PrivateCupsServer cups;
  cups.AddQueue("keylark-text", kTextQueue);
  cups.SetDefault("keylark-text");
  cups.Run("cupsreject keylark-text");
  Harness h;
  PrintTheRealWay(h);
  h.Put("PARIS.MOR", "PARIS\r\n");
  h.pc.Type("{Enter}y");
  EXPECT_THROW(PrintFile(h.st), ScriptExhausted);
  EXPECT_EQ(h.Text(13, 15, 41), "Printer error! Is it corrected?  <Y>_<N>?");
  EXPECT_EQ(h.Text(14, 15, 50), "The printer keylark-text does not accept printouts");

  CupsPrinter printer;
  cups.Run("cupsaccept keylark-text");
  cups.Run("cupsdisable keylark-text");
  ASSERT_TRUE(printer.FindDefault());
  try {
    printer.Probe();
    ADD_FAILURE() << "a stopped printer passed the probe";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), err::kDeviceFault);
    EXPECT_EQ(printer.Problem(), "the printer keylark-text is stopped");
  }

  // Refused between the probe and the printout: the same printout goes out
  // once the queue takes printouts again.
  cups.Run("cupsenable keylark-text");
  ASSERT_TRUE(printer.FindDefault());
  printer.Probe();
  cups.Run("cupsreject keylark-text");
  try {
    printer.Print("HELLO\r\n", "hello");
    ADD_FAILURE() << "a refused printout passed";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), err::kDeviceFault);
  }
  cups.Run("cupsaccept keylark-text");
  printer.Print("HELLO\r\n", "hello");
  EXPECT_TRUE(cups.WaitForJob("keylark-text", printer.LastJob())) << cups.Log();
}

TEST(CupsPrinting, WithoutADefaultQueueThePrintoutGoesToThePrintFile) {
  PrivateCupsServer cups;
  Harness h;
  PrintTheRealWay(h);
  h.Put("PARIS.MOR", "PARIS\r\n");
  h.pc.Type("{Enter}y ");
  PrintFile(h.st);
  EXPECT_EQ(h.Text(14, 15, 28), "Sent to the file PRINTER.PRN");
  // The file keeps the printer's own bytes, the probe's blank first.
  const std::string printed = h.Read("PRINTER.PRN");
  EXPECT_EQ(printed.substr(0, 2), " \x0e");
  EXPECT_NE(printed.find("File:- \x1bGPARIS.MOR\x1bH"), std::string::npos);
}

}  // namespace
}  // namespace keylark
