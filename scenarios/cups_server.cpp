/*
 * Runs a private CUPS scheduler for the tests in a fresh folder under /tmp. The constructor writes
 * both configuration files, points CUPS_SERVER at Socket(), forks cupsd in the foreground and
 * polls until it accepts a connection. AddQueue and SetDefault call lpadmin through Run, which
 * throws on any nonzero exit, and WaitForJob polls the queue's job list. Stop runs from the
 * destructor and after a failed start. It ends the scheduler, restores CUPS_SERVER and removes the
 * folder, and it clears pid_ and folder_ so a second call only resets the environment.
 */
#include "scenarios/cups_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace keylark::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kScheduler = "/usr/sbin/cupsd";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// As root the scheduler runs its filters as lp (it refuses root); as anyone
// else, as that user.
struct Account {
  std::string user;
  std::string group;
  uid_t uid;
  gid_t gid;
};

// As root this is the lp user and group, and it throws if either is missing. Otherwise it is the
// caller's own user and primary group.
Account RunAs() {
  if (::getuid() == 0) {
    const passwd* pw = ::getpwnam("lp");
    const group* gr = ::getgrnam("lp");
    if (pw == nullptr || gr == nullptr) throw std::runtime_error("no lp user or group");
    return {"lp", "lp", pw->pw_uid, gr->gr_gid};
  }
  const passwd* pw = ::getpwuid(::getuid());
  const group* gr = ::getgrgid(::getgid());
  if (pw == nullptr || gr == nullptr) throw std::runtime_error("who am I?");
  return {pw->pw_name, gr->gr_name, ::getuid(), ::getgid()};
}

// Changes the owner only when running as root, where the scheduler works as lp. Anyone else
// already owns what they create. A failed chown throws.
void GiveTo(const fs::path& path, const Account& account) {
  if (::getuid() == 0 && ::chown(path.c_str(), account.uid, account.gid) != 0) {
    throw std::runtime_error("cannot hand " + path.string() + " to " + account.user);
  }
}

// Port 0 because the address is a socket path. A null result means nothing accepts yet, which the
// constructor's start loop treats as not ready.
http_t* ConnectTo(const std::string& socket) {
  return httpConnect2(socket.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000,
                      nullptr);
}

}  // namespace

// Reads only the command's standard output, in 4096-byte chunks, and drops its exit status. Run
// adds its own check of the status.
std::string CommandOutput(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string out;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

PrivateCupsServer::PrivateCupsServer() {
  // A short path: the socket's name must fit a socket address.
  const Account account = RunAs();
  std::string pattern = "/tmp/keylark-cups-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
  folder_ = pattern;
  // The folder is 0755 so an lp-run scheduler and its filters can reach the subfolders inside it.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  // The subfolders the scheduler writes into, handed to the account it runs as.
  for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd"}) {
    fs::create_directories(folder_ / sub);
    GiveTo(folder_ / sub, account);
  }
  const std::string dir = folder_.string();
  std::string files = "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nTempDir " + dir +
                      "/spool/tmp\nCacheDir " + dir + "/cache\nStateDir " + dir +
                      "/state\nAccessLog " + dir + "/log/access_log\nErrorLog " + dir +
                      "/log/error_log\nPageLog " + dir +
                      "/log/page_log\nDataDir /usr/share/cups\nServerBin /usr/lib/cups\n"
                      "FileDevice Yes\nUser " +
                      account.user + "\nGroup " + account.group + "\n";
  if (::getuid() != 0) files += "SystemGroup " + account.group + "\n";
  WriteFile(folder_ / "cups-files.conf", files);
  // Everything is allowed to everyone: the server answers only on its socket
  // in this folder.
  WriteFile(folder_ / "cupsd.conf", "Listen " + Socket() +
                                        "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                        "DefaultPolicy open\n"
                                        "<Policy open>\nJobPrivateAccess default\n"
                                        "JobPrivateValues default\n"
                                        "SubscriptionPrivateAccess default\n"
                                        "SubscriptionPrivateValues default\n"
                                        "<Limit All>\nOrder deny,allow\n"
                                        "</Limit>\n</Policy>\n"
                                        "<Location />\nOrder allow,deny\nAllow all\n</Location>\n");

  // Keeps any earlier CUPS_SERVER so Stop can put it back. cupsSetServer(nullptr) below makes
  // libcups take the server from the environment again.
  hadServer_ = std::getenv("CUPS_SERVER") != nullptr;
  if (hadServer_) savedServer_ = std::getenv("CUPS_SERVER");
  ::setenv("CUPS_SERVER", Socket().c_str(), 1);
  // The machine's own choices of a default printer stay out of the tests.
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  cupsSetServer(nullptr);

  const std::string conf = (folder_ / "cupsd.conf").string();
  const std::string filesConf = (folder_ / "cups-files.conf").string();
  const std::string out = (folder_ / "log" / "cupsd.out").string();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork");
  if (pid_ == 0) {
    // The scheduler goes when the test goes, whatever ends the test.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = ::open("/dev/null", O_RDONLY);
    const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    if (log >= 0) {
      ::dup2(log, STDOUT_FILENO);
      ::dup2(log, STDERR_FILENO);
    }
    ::execl(kScheduler, "cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Up to 200 tries, 50 ms apart, about ten seconds in all. pid_ is cleared before Stop because
  // the child was already reaped. The log is read first because Stop deletes the folder that holds
  // it.
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      const std::string log = Log();
      Stop();
      throw std::runtime_error("cupsd ended at start:\n" + log);
    }
    if (http_t* http = ConnectTo(Socket())) {
      httpClose(http);
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
  const std::string log = Log();
  Stop();
  throw std::runtime_error("cupsd does not take connections:\n" + log);
}

PrivateCupsServer::~PrivateCupsServer() {
  Stop();
}

void PrivateCupsServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    bool gone = false;
    // After SIGTERM the scheduler gets 250 checks, 20 ms apart, about five seconds, before
    // SIGKILL.
    for (int i = 0; i < 250 && !gone; ++i) {
      gone = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!gone) std::this_thread::sleep_for(20ms);
    }
    if (!gone) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  if (hadServer_) {
    ::setenv("CUPS_SERVER", savedServer_.c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
  folder_.clear();
}

void PrivateCupsServer::Run(const std::string& command) {
  // The shell's status is echoed last, so success means the output ends in the 7 bytes "exit 0\n".
  // A failing lpadmin ends in "exit 1\n", and the throw carries its output and the scheduler's
  // log.
  const std::string output = CommandOutput(command + " 2>&1; echo \"exit $?\"");
  if (output.size() < 7 || output.substr(output.size() - 7) != "exit 0\n") {
    throw std::runtime_error(command + " failed:\n" + output + Log());
  }
}

fs::path PrivateCupsServer::AddQueue(const std::string& name,
                                     const std::vector<std::string>& driver) {
  // The queue's device is an empty file in the folder, owned by the run-as account so the file
  // backend can write to it. The path is returned so tests can read what was printed. -E enables
  // the queue and makes it accept jobs.
  fs::path file = folder_ / (name + ".prn");
  WriteFile(file, "");
  GiveTo(file, RunAs());
  std::string command = "lpadmin -p " + name + " -E -v file://" + file.string();
  for (const auto& arg : driver) command += " " + arg;
  Run(command);
  return file;
}

void PrivateCupsServer::SetDefault(const std::string& name) {
  Run("lpadmin -d " + name);
}

bool PrivateCupsServer::WaitForJob(const std::string& queue, int job) {
  http_t* http = ConnectTo(Socket());
  if (http == nullptr) return false;
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  // Up to 300 polls, 100 ms apart, about thirty seconds. Canceled, aborted and completed end the
  // loop, and only completed returns true. A job id not found in the list leaves the state pending
  // until the time runs out.
  for (int i = 0; i < 300 && state < IPP_JSTATE_CANCELED; ++i) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    for (int j = 0; j < n; ++j) {
      if (jobs[j].id == job) state = jobs[j].state;
    }
    cupsFreeJobs(n, jobs);
    if (state < IPP_JSTATE_CANCELED) std::this_thread::sleep_for(100ms);
  }
  httpClose(http);
  return state == IPP_JSTATE_COMPLETED;
}

std::string PrivateCupsServer::Log() const {
  // cupsd's own redirected output comes first, then its error_log, for failure messages.
  return ReadAll(folder_ / "log" / "cupsd.out") + ReadAll(folder_ / "log" / "error_log");
}

}  // namespace keylark::testing
