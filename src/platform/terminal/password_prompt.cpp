#include "platform/terminal/password_prompt.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal/terminal.h"

namespace keylark {
namespace {

// The terminal's descriptor, closed when the question ends.
class TerminalFile {
 public:
  TerminalFile() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~TerminalFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TerminalFile(const TerminalFile&) = delete;
  TerminalFile& operator=(const TerminalFile&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

void Say(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Reads up to the end of the line. Waits a quarter second at a time for the
// keys, so that an ending signal is seen at once even though the handlers
// restart the read.
PasswordReply ReadLine(int fd) {
  PasswordReply reply;
  for (;;) {
    if (const int sig = Terminal::StopSignal(); sig != 0) {
      reply.answer = PasswordAnswer::Interrupted;
      reply.signal = sig;
      return reply;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 250);
    if (ready <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0 || c == '\n' || c == '\r') break;
    reply.password.push_back(c);
  }
  reply.answer = PasswordAnswer::Typed;
  return reply;
}

}  // namespace

PasswordReply AskPassword(const std::string& prompt) {
  const TerminalFile tty;
  termios saved{};
  if (tty.Fd() < 0 || ::tcgetattr(tty.Fd(), &saved) != 0) return {};
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ICANON | ECHONL;
  Terminal::CatchStopSignals();
  // The echo goes off before the question shows: a password typed as soon
  // as it shows is neither echoed nor thrown away with the keys typed before.
  ::tcsetattr(tty.Fd(), TCSAFLUSH, &quiet);
  Say(tty.Fd(), prompt);
  PasswordReply reply = ReadLine(tty.Fd());
  ::tcsetattr(tty.Fd(), TCSADRAIN, &saved);
  if (reply.answer == PasswordAnswer::Interrupted) Say(tty.Fd(), "\n");
  Terminal::ReleaseStopSignals();
  return reply;
}

}  // namespace keylark
