// Printing through CUPS, the print service of today's machines: a printout goes
// to the default destination as one text job. Every call to the server is
// bounded, so a server that does not answer holds the program only briefly.
#pragma once

#include <cups/http.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/printer/printer.h"

namespace keylark {

struct CupsTimeouts {
  int connectMilliseconds = 3000;
  // For everything one probe or one printout asks of the server.
  double answerSeconds = 5.0;
};

// The CUPS library the program was built with ("2.4.2").
std::string CupsLibraryVersion();

class CupsPrinter : public Printer {
 public:
  explicit CupsPrinter(CupsTimeouts timeouts = {});
  // Asks the print server (as CUPS_SERVER or the client configuration names
  // it) for its default destination. False when no server takes the
  // connection or none is set; throws "not ready" when a server is there but
  // does not answer in time.
  bool FindDefault();
  // Whether the destination found last can take a printout now.
  void Probe() override;
  void Print(const std::string& printout, const std::string& title) override;
  std::string Destination() const override;
  std::string Problem() const override { return problem_; }
  const std::string& QueueName() const { return name_; }
  int LastJob() const { return job_; }

 private:
  struct HttpClose {
    void operator()(http_t* http) const;
  };
  using Connection = std::unique_ptr<http_t, HttpClose>;
  // A connection whose waits all end by the operation's deadline.
  Connection Connect();
  [[noreturn]] void Fail(int number, const std::string& what);
  CupsTimeouts timeouts_;
  std::chrono::steady_clock::time_point deadline_;
  std::string name_;
  std::vector<std::pair<std::string, std::string>> options_;
  bool textOnly_ = false;
  int job_ = 0;
  std::string problem_;
};

// The printer of a real run: the CUPS default destination when there is one,
// else the parallel port device when present, else a print file.
class SystemPrinter : public Printer {
 public:
  SystemPrinter(std::filesystem::path device, std::filesystem::path fallbackFile,
                CupsTimeouts timeouts = {});
  // Settles the destination afresh, so that a printer set up while the
  // program runs is used.
  void Probe() override;
  void Print(const std::string& printout, const std::string& title) override;
  std::string Destination() const override { return active_->Destination(); }
  std::string Problem() const override { return active_->Problem(); }

 private:
  CupsPrinter cups_;
  DevicePrinter device_;
  Printer* active_;
};

}  // namespace keylark
