#include "services/errors.h"

#include <string>

#include "guidance/hints.h"
#include "guidance/messages.h"
#include "screen/key_text.h"

namespace keylark {

ErrorOutcome GeneralErrorHandler(ProgramState& st, int e) {
  st.LastError = e;
  st.At(19, 10);
  st.Pc().Bell();
  switch (e) {
    case err::kSubscriptOutOfRange:
      st.WriteLine("Subscript out of range in " + std::to_string(e));
      // Trying the same step again would fail the same way: go on instead.
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kIllegalFunctionCall:
      ShowMessage(st, "I");
      throw EndProgram(1);
    case err::kBadFileNameOrNumber:
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kFileNotFound:
      st.ErrorClass = ErrorClass::FileNotFound;
      return ErrorOutcome::Continue;
    case err::kFileAlreadyExists:
      st.ErrorClass = ErrorClass::FileExists;
      return ErrorOutcome::Continue;
    case err::kBadFileName:
      st.ErrorClass = ErrorClass::BadFileName;
      return ErrorOutcome::Continue;
    case err::kPathFileAccess:
      ShowMessage(st, "D");
      // A folder or a refused access stays so: the step is given up and the
      // feature sees a bad name.
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kDiskFull:
      // A full disk is the one failure of a save that the user can mend while
      // the program waits: going on (never ending the program) keeps what was
      // typed, and the save asks for a name again.
      ShowMessageText(st, " Disk full, p" + MessageText("").substr(2));
      st.ErrorClass = ErrorClass::BadFileNameOrNumber;
      return ErrorOutcome::Continue;
    case err::kDeviceIoError: {
      DrawMessage(st, "M");
      // A medium that stays faulty must not trap the user: Esc gives up.
      st.Colour(15, st.ColourScheme.HintBackground);
      st.WriteAt(24, 10, " <ESC> to give up, any other key to try again ");
      st.Normal();
      const std::string k = st.Pc().WaitKey();
      if (k == key::kEscText) {
        st.ErrorClass = ErrorClass::BadFileNameOrNumber;
        return ErrorOutcome::Continue;
      }
      return ErrorOutcome::Retry;
    }
    default: {
      // A blank before the number, none after it (unlike a number written on
      // its own).
      const std::string number = " " + std::to_string(e);
      ShowHintText(st, " Error" + number + " : <ENTER> to continue, any other key to abort. ");
      const std::string k = st.Pc().WaitKey();
      if (k == "\r") return ErrorOutcome::Continue;
      throw EndProgram(1);
    }
  }
}

void PrinterErrorHandler(ProgramState& st, int e) {
  st.PrinterErrorNumber = e;
  const bool notReady =
      e == err::kDeviceFault || e == err::kOutOfPaper || e == err::kBadFileNameOrNumber;
  st.PrinterStatus = notReady ? PrinterStatus::NotReady : PrinterStatus::Failed;
}

}  // namespace keylark
