// A password asked for on the user's terminal (not on stdin, which may be a
// file or a pipe), without echo, for the commands that need one before any
// screen is up.
#pragma once

#include <optional>
#include <string>

namespace keylark {

enum class PasswordAnswer { Typed, NoTerminal, Interrupted };

struct PasswordReply {
  PasswordAnswer answer = PasswordAnswer::NoTerminal;
  std::string password;
  int signal = 0;  // the signal that interrupted the question
};

// Writes `prompt` on the controlling terminal, reads one line there with the
// echo off, and puts the echo back whatever happens. Without a controlling
// terminal nothing is asked. Ctrl-C and the other ending signals end the
// question (Interrupted) with the terminal as it was.
PasswordReply AskPassword(const std::string& prompt);

}  // namespace keylark
