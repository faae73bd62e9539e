/*
 * Sends printouts as raw bytes to a port device, or appends them to a print file when the device
 * is not writable. Every probe and printout opens, writes and closes anew, and errno values become
 * the PC's error numbers.
 */
#include "platform/printer/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform_error.h"

namespace keylark {

DevicePrinter::DevicePrinter(std::filesystem::path device, std::filesystem::path fallbackFile)
    : device_(std::move(device)), file_(std::move(fallbackFile)) {}

bool DevicePrinter::UseDevice() const {
  // Checked again at every call, so a port that appears or goes away while the program runs is
  // seen.
  return !device_.empty() && ::access(device_.c_str(), W_OK) == 0;
}

std::string DevicePrinter::Destination() const {
  if (UseDevice()) return "the printer on " + device_.string();
  return "the file " + file_.filename().string();
}

void DevicePrinter::Probe() {
  Write(" ");
}

void DevicePrinter::Print(const std::string& printout, const std::string& /*title*/) {
  Write(printout);
}

void DevicePrinter::Fail(int number, const std::string& what) {
  problem_ = Destination() + ": " + what;
  throw PlatformError(number, problem_);
}

void DevicePrinter::Write(const std::string& bytes) {
  problem_.clear();
  const bool device = UseDevice();
  const int flags =
      device ? (O_WRONLY | O_NONBLOCK | O_CLOEXEC) : (O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC);
  const int fd = ::open(device ? device_.c_str() : file_.c_str(), flags, 0644);
  if (fd < 0) {
    const int e = errno;
    if (e == EBUSY || e == EAGAIN || e == ENXIO || e == EIO) Fail(err::kDeviceFault, "not ready");
    Fail(err::kDeviceIoError, std::strerror(e));
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      const int e = errno;
      // An interrupted write is retried from the same offset.
      if (e == EINTR) continue;
      ::close(fd);
      if (e == ENOSPC) Fail(err::kOutOfPaper, device ? "out of paper" : "the disk is full");
      if (e == EAGAIN || e == EIO || e == EBUSY) Fail(err::kDeviceFault, "not ready");
      Fail(err::kDeviceIoError, std::strerror(e));
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace keylark
