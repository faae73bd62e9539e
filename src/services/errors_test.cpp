/*
 * Tests GeneralErrorHandler and PrinterErrorHandler through Guarded and PrinterGuarded. Keys are
 * scripted on a Harness before each guarded step, so each prompt has its answer waiting. The
 * checks cover ErrorClass, LastError, the bell count and the text left on row 25.
 */
#include "services/errors.h"

#include "scenarios/support.h"

namespace keylark {
namespace {

using testing::Harness;

TEST(GeneralErrorHandler, ExpectedFileFailuresSetErrorClassSilently) {
  // Each number is paired with the class its entry in kExpectedFailures should record.
  const std::pair<int, ErrorClass> cases[] = {{53, ErrorClass::FileNotFound},
                                              {58, ErrorClass::FileExists},
                                              {52, ErrorClass::BadFileNameOrNumber},
                                              {64, ErrorClass::BadFileName}};
  for (const auto& [e, cls] : cases) {
    // A fresh Harness per case keeps bells and screen text from one case out of the next.
    Harness h;
    const int number = e;  // clang before 16 cannot capture a structured binding
    const bool ok = Guarded(h.st, [&] { throw PlatformError(number, "x"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(h.st.ErrorClass, cls) << e;
    EXPECT_EQ(h.st.LastError, e);
    EXPECT_EQ(h.pc.Bells(), 1);
    // Expected failures pass without a word: row 25 stays blank.
    EXPECT_EQ(h.Row(25), std::string(80, ' ')) << "no message for " << e;
  }
}

TEST(GeneralErrorHandler, UnexpectedFailureOffersEnterToContinueOrAbort) {
  Harness h;
  // Enter is typed ahead so the "continue" answer is waiting for the prompt.
  h.pc.Type("{Enter}");
  EXPECT_FALSE(Guarded(h.st, [] { throw PlatformError(62, "past end"); }));
  EXPECT_EQ(h.Text(25, 10, 57), " Error 62 : <ENTER> to continue, any other key to abort. ");
  h.pc.Type("q");
  // Any key but Enter, here "q", ends the program.
  EXPECT_THROW(Guarded(h.st, [] { throw PlatformError(62, "past end"); }), EndProgram);
}

TEST(GeneralErrorHandler, DiskErrorIsRetriedUntilTheMediumIsFixedOrGivenUp) {
  Harness h;
  int attempts = 0;
  // Two keys answer two retry prompts; the third attempt succeeds, so attempts ends at 3 and
  // Guarded returns true.
  h.pc.Type("xx");
  EXPECT_TRUE(Guarded(h.st, [&] {
    if (++attempts < 3) throw PlatformError(57, "io");
  }));
  EXPECT_EQ(attempts, 3);
  // Esc gives up the step, and Guarded returns false with an ErrorClass set.
  h.pc.Type("{Esc}");
  EXPECT_FALSE(Guarded(h.st, [] { throw PlatformError(57, "io"); }));
  EXPECT_NE(h.st.ErrorClass, ErrorClass::None);
}

TEST(GeneralErrorHandler, DiskFullIsReportedAndTheFeatureGoesOnWhateverKeyIsPressed) {
  // Any key at all: "abort" here would end the program and lose what was typed.
  Harness h;
  // A key that would abort elsewhere is consumed here and only goes on; KeysLeft 0 shows the key
  // was read.
  h.pc.Type("q");
  EXPECT_FALSE(Guarded(h.st, [] { throw PlatformError(61, "disk full"); }));
  EXPECT_EQ(h.Text(25, 10, 46), " Disk full, press <ANY KEY> to continue . . . ");
  EXPECT_EQ(h.st.ErrorClass, ErrorClass::BadFileNameOrNumber);
  EXPECT_EQ(h.pc.KeysLeft(), 0U);
}

TEST(GeneralErrorHandler, IllegalFunctionCallEndsAfterItsMessage) {
  Harness h;
  // The key answers the message's wait before EndProgram is thrown.
  h.pc.Type("k");
  EXPECT_THROW(Guarded(h.st, [] { throw PlatformError(5, "off screen"); }), EndProgram);
  EXPECT_EQ(h.Text(25, 10, 25), " Illegal Function Call, p");
}

TEST(PrinterErrorHandler, NotReadyAndOtherFailures) {
  Harness h;
  for (int e : {25, 27, 52}) {
    // Resetting to Ready each time shows that each number sets NotReady by itself.
    h.st.PrinterStatus = PrinterStatus::Ready;
    PrinterGuarded(h.st, [&] { throw PlatformError(e, "printer"); });
    EXPECT_EQ(h.st.PrinterStatus, PrinterStatus::NotReady);
  }
  PrinterGuarded(h.st, [] { throw PlatformError(57, "printer"); });
  EXPECT_EQ(h.st.PrinterStatus, PrinterStatus::Failed);
  EXPECT_EQ(h.st.PrinterErrorNumber, 57);
  // The printer handler records the failure without ringing the bell.
  EXPECT_EQ(h.pc.Bells(), 0);
}

}  // namespace
}  // namespace keylark
