// Failures of platform operations carry the PC's error numbers so that the
// error handler can classify them the way every feature expects.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace keylark {

namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
// Beyond the PC's numbering: failures its files could not have.
inline constexpr int kNotAFile = 100;      // a pipe, a device or a socket
inline constexpr int kFileTooLarge = 101;  // more than its reader can use
}  // namespace err

class PlatformError : public std::runtime_error {
 public:
  PlatformError(int number, const std::string& what)
      : std::runtime_error(what), number_(number), reason_(what) {}
  // A failure of the named file: what() names it once, before the reason.
  PlatformError(int number, const std::string& name, const std::string& reason)
      : std::runtime_error(name + ": " + reason), number_(number), reason_(reason) {}
  int Number() const { return number_; }
  // What went wrong, without the name of the file, for a caller that names the
  // file its own way.
  const std::string& Reason() const { return reason_; }

 private:
  int number_;
  std::string reason_;
};

// Thrown to end the program at once (error handler's "end", Ctrl-C, a signal,
// the keyboard gone). Caught only by the entry point, which restores the
// terminal and then prints the reason, if there is one, on stderr.
class EndProgram : public std::exception {
 public:
  explicit EndProgram(int code = 0, std::string reason = {})
      : code_(code), reason_(std::move(reason)) {}
  int Code() const { return code_; }
  const std::string& Reason() const { return reason_; }
  const char* what() const noexcept override { return "end of program"; }

 private:
  int code_;
  std::string reason_;
};

}  // namespace keylark
