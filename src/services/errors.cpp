#include "services/errors.h"

#include <string>

#include "guidance/hints.h"
#include "guidance/messages.h"
#include "platform/key_text.h"

namespace keylark {

namespace {

// The failures a feature expects and tests for, with the class each records.
struct ExpectedFailure {
  int number;
  ErrorClass errorClass;
};

constexpr ExpectedFailure kExpectedFailures[] = {
    {err::kBadFileNameOrNumber, ErrorClass::BadFileNameOrNumber},
    {err::kFileNotFound, ErrorClass::FileNotFound},
    {err::kFileAlreadyExists, ErrorClass::FileExists},
    {err::kBadFileName, ErrorClass::BadFileName},
};

// A faulty medium: the user may mend it and try again, or give up with Esc so
// that a medium that stays faulty cannot trap them.
ErrorOutcome RetryOrGiveUp(ProgramState& st) {
  DrawMessage(st, msg::kDiskIoError);
  st.Colour(15, st.ColourScheme.HintBackground);
  st.WriteAt(24, 10, " <ESC> to give up, any other key to try again ");
  st.Normal();
  if (st.Pc().WaitKey() == key::kEscText) {
    st.ErrorClass = ErrorClass::BadFileNameOrNumber;
    return ErrorOutcome::Continue;
  }
  return ErrorOutcome::Retry;
}

// Any other failure: Enter goes on with the next step, any other key ends the
// program.
ErrorOutcome ContinueOrEnd(ProgramState& st, int e) {
  // A blank before the number, none after it (unlike a number written on its
  // own).
  const std::string number = " " + std::to_string(e);
  ShowHintText(st, " Error" + number + " : <ENTER> to continue, any other key to abort. ");
  if (st.Pc().WaitKey() == "\r") return ErrorOutcome::Continue;
  throw EndProgram(1);
}

}  // namespace

ErrorOutcome GeneralErrorHandler(ProgramState& st, int e) {
  st.LastError = e;
  st.At(19, 10);
  st.Pc().Bell();
  for (const ExpectedFailure& expected : kExpectedFailures) {
    if (expected.number == e) {
      st.ErrorClass = expected.errorClass;
      return ErrorOutcome::Continue;
    }
  }
  switch (e) {
    case err::kSubscriptOutOfRange:
      st.WriteLine("Subscript out of range in " + std::to_string(e));
      // Trying the same step again would fail the same way: go on instead.
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kIllegalFunctionCall:
      ShowMessage(st, msg::kIllegalFunctionCall);
      throw EndProgram(1);
    case err::kPathFileAccess:
      ShowMessage(st, msg::kReadADirectory);
      // A folder or a refused access stays so: the step is given up and the
      // feature sees a bad name.
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kDiskFull:
      // A full disk is the one failure of a save that the user can mend while
      // the program waits: going on (never ending the program) keeps what was
      // typed, and the save asks for a name again.
      ShowMessageText(st, " Disk full, p" + MessageText(msg::kPressAnyKey).substr(2));
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kNotAFile:
    case err::kFileTooLarge:
      // Trying again would meet the same file: the step is given up, after
      // the user has been told, and the feature sees a bad name.
      ShowMessageText(st, (e == err::kNotAFile ? " Not a plain file, p" : " File too large, p") +
                              MessageText(msg::kPressAnyKey).substr(2));
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kDeviceIoError:
      return RetryOrGiveUp(st);
    default:
      return ContinueOrEnd(st, e);
  }
}

bool FailureShown(const ProgramState& st) {
  // Only the failures a feature expects pass without a word.
  for (const ExpectedFailure& expected : kExpectedFailures) {
    if (expected.number == st.LastError) return false;
  }
  return st.LastError != 0;
}

void PrinterErrorHandler(ProgramState& st, int e) {
  st.PrinterErrorNumber = e;
  const bool notReady =
      e == err::kDeviceFault || e == err::kOutOfPaper || e == err::kBadFileNameOrNumber;
  st.PrinterStatus = notReady ? PrinterStatus::NotReady : PrinterStatus::Failed;
}

}  // namespace keylark
