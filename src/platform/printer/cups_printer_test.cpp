/*
 * Checks how SystemPrinter settles a destination while CUPS_SERVER names a Unix socket inside a
 * fresh temporary folder. Stall binds and listens on that socket without ever replying, so the
 * printer connects and then runs into its answer deadline. With no listener at all the connection
 * fails, so Probe falls back to the device printer; the device path does not exist, so the print
 * file is used.
 */
#include "platform/printer/cups_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/platform_error.h"

namespace keylark {
namespace {

namespace fs = std::filesystem;

// A folder of its own, and CUPS_SERVER pointing into it while the test runs.
class CupsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/keylark-cups-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    socket_ = (folder_ / "cups.sock").string();
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    // Passing null makes libcups forget its chosen server, so that it reads the CUPS_SERVER just
    // set.
    cupsSetServer(nullptr);
  }
  void TearDown() override {
    if (listener_ >= 0) ::close(listener_);
    ::unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // A server that takes the connection and then never says a word.
  void Stall() {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener_, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener_, 8), 0);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder_;
  std::string socket_;
  int listener_ = -1;
};

TEST_F(CupsPrinterTest, AServerThatDoesNotAnswerIsNotReadyAfterAShortWait) {
  Stall();
  // A 200 ms connect and a 0.2 s answer limit keep the stalled wait short.
  SystemPrinter printer(folder_ / "no-parallel-port", folder_ / "PRINTER.PRN", {200, 0.2});
  try {
    printer.Probe();
    ADD_FAILURE() << "a silent server passed the probe";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.Number(), err::kDeviceFault);
  }
  EXPECT_EQ(printer.Problem(), "the print server does not answer (" + socket_ + ")");
  // Probe threw before any fallback, so the print file was never created.
  EXPECT_FALSE(fs::exists(folder_ / "PRINTER.PRN"));
}

TEST_F(CupsPrinterTest, WithoutAPrintServerThePrintoutGoesToThePrintFile) {
  SystemPrinter printer(folder_ / "no-parallel-port", folder_ / "PRINTER.PRN");
  printer.Probe();
  printer.Print("\x1bGX\x1bH\r\n", "X");
  EXPECT_EQ(printer.Destination(), "the file PRINTER.PRN");
  // The leading blank is the one written by Probe; the printout's bytes follow unchanged.
  EXPECT_EQ(Read("PRINTER.PRN"), " \x1bGX\x1bH\r\n");
}

}  // namespace
}  // namespace keylark
