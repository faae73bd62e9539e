// A private CUPS scheduler for the tests, set up the way CUPS's own test suite
// runs one: its own folder, configuration and socket, file-backed queues, and
// nothing shared with the machine's print service. This process and the tools
// it starts reach it through CUPS_SERVER while it runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace keylark::testing {

class PrivateCupsServer {
 public:
  // Starts the scheduler and waits (bounded) until it takes connections.
  // Throws std::runtime_error, with its log, when it does not come up.
  PrivateCupsServer();
  // Stops the scheduler, even one that hangs, and removes its folder.
  ~PrivateCupsServer();
  PrivateCupsServer(const PrivateCupsServer&) = delete;
  PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }
  std::string Socket() const { return (folder_ / "cups.sock").string(); }

  // A queue that prints into the file NAME.prn in the folder, with the driver
  // and options given as lpadmin arguments; returns that file.
  std::filesystem::path AddQueue(const std::string& name, const std::vector<std::string>& driver);
  void SetDefault(const std::string& name);
  // Runs a CUPS command-line tool (lpadmin, cupsreject...) against this server.
  void Run(const std::string& command);
  // Waits (bounded) until the job has left the queue; true when it completed.
  bool WaitForJob(const std::string& queue, int job);
  // The scheduler's log, to explain a failure.
  std::string Log() const;

 private:
  void Stop();
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  std::string savedServer_;
  bool hadServer_ = false;
};

// Runs a shell command and returns what it wrote on stdout.
std::string CommandOutput(const std::string& command);

}  // namespace keylark::testing
