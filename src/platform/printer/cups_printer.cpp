#include "platform/printer/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>

#include "platform/optional_library.h"
#include "platform/platform_error.h"
#include "platform/printer/printout_text.h"
#include "platform/terminal/cp437.h"

namespace keylark {
namespace {

const char* NoPassword(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                       const char* /*resource*/, void* /*data*/) {
  return nullptr;
}

// libcups is loaded the first time a printout looks for a print server, not
// at start-up: with the libraries it brings (TLS, Kerberos, ...) it would
// cost the trainer megabytes at every key wait for a printout it may never
// make. Without it, printouts go to the printer port or the print file.
#define KEYLARK_CUPS_FUNCTIONS(X) \
  X(cupsFreeOptions)              \
  X(cupsLastErrorString)          \
  X(ippErrorString)               \
  X(cupsLastError)                \
  X(cupsFreeDests)                \
  X(cupsGetOption)                \
  X(cupsSetPasswordCB2)           \
  X(httpClose)                    \
  X(httpConnect2)                 \
  X(cupsServer)                   \
  X(ippPort)                      \
  X(cupsEncryption)               \
  X(httpSetTimeout)               \
  X(cupsGetNamedDest)             \
  X(httpError)                    \
  X(cupsAddOption)                \
  X(cupsCreateJob)                \
  X(cupsStartDocument)            \
  X(cupsWriteRequestData)         \
  X(cupsFinishDocument)           \
  X(cupsCancelJob2)

struct CupsLibrary {
  KEYLARK_CUPS_FUNCTIONS(KEYLARK_LIBRARY_MEMBER)
  bool loaded = false;

  CupsLibrary() {
    OptionalLibrary library("libcups.so.2", "CUPS library");
    if (!(library.Opened() && KEYLARK_CUPS_FUNCTIONS(KEYLARK_LIBRARY_FIND) true)) return;
    // The program owns the terminal: libcups must never ask for a password
    // on it. A server that wants one refuses the job instead.
    cupsSetPasswordCB2(NoPassword, nullptr);
    loaded = true;
  }
};

// Loaded once, on first use, and never changed after.
const CupsLibrary& Cups() {
  static const CupsLibrary library;
  return library;
}

struct Options {
  int count = 0;
  cups_option_t* list = nullptr;
  Options() = default;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;
  ~Options() {
    if (list != nullptr) Cups().cupsFreeOptions(count, list);
  }
};

// Statuses after which the same job may well go through once the printer or
// the server is seen to: the dialogue offers to try again.
bool Transient(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_DEVICE:
    case IPP_STATUS_ERROR_TEMPORARY:
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_TIMEOUT:
    case IPP_STATUS_ERROR_INTERNAL:  // libcups's word for a lost connection
      return true;
    default:
      return false;
  }
}

std::string LastMessage() {
  const char* message = Cups().cupsLastErrorString();
  return message != nullptr ? message : Cups().ippErrorString(Cups().cupsLastError());
}

struct DestFree {
  void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};

const char* Option(const cups_dest_t& dest, const char* name) {
  const char* value = Cups().cupsGetOption(name, dest.num_options, dest.options);
  return value == nullptr ? "" : value;
}

}  // namespace

CupsPrinter::CupsPrinter(CupsTimeouts timeouts) : timeouts_(timeouts) {}

void CupsPrinter::HttpClose::operator()(http_t* http) const {
  if (http != nullptr) Cups().httpClose(http);
}

void CupsPrinter::Fail(int number, const std::string& what) {
  problem_ = what;
  throw PlatformError(number, what);
}

namespace {

// Waits on the server come in short slices; each asks whether the
// operation's time is up.
constexpr double kWaitSlice = 0.25;

int KeepWaiting(http_t* /*http*/, void* deadline) {
  return std::chrono::steady_clock::now() <
                 *static_cast<std::chrono::steady_clock::time_point*>(deadline)
             ? 1
             : 0;
}

}  // namespace

CupsPrinter::Connection CupsPrinter::Connect() {
  deadline_ = std::chrono::steady_clock::now() +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(timeouts_.answerSeconds));
  if (!Cups().loaded) return Connection(nullptr);
  int cancel = 0;
  http_t* http =
      Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                          Cups().cupsEncryption(), 1, timeouts_.connectMilliseconds, &cancel);
  if (http != nullptr) Cups().httpSetTimeout(http, kWaitSlice, KeepWaiting, &deadline_);
  return Connection(http);
}

bool CupsPrinter::FindDefault() {
  problem_.clear();
  name_.clear();
  options_.clear();
  textOnly_ = false;
  job_ = 0;
  const Connection http = Connect();
  if (!http) return false;
  const std::unique_ptr<cups_dest_t, DestFree> dest(
      Cups().cupsGetNamedDest(http.get(), nullptr, nullptr));
  if (!dest) {
    // No answer at all is a server in trouble, not a machine without a
    // default printer.
    if (Cups().httpError(http.get()) != 0) {
      Fail(err::kDeviceFault,
           std::string("the print server does not answer (") + Cups().cupsServer() + ")");
    }
    return false;
  }
  name_ = dest->name;
  for (int i = 0; i < dest->num_options; ++i) {
    options_.emplace_back(dest->options[i].name, dest->options[i].value);
  }
  // A text-only queue prints overstruck letters side by side instead of
  // darker, so double strike is left out for it.
  textOnly_ =
      std::string(Option(*dest, "printer-make-and-model")).find("Text-Only") != std::string::npos;
  return true;
}

void CupsPrinter::Probe() {
  problem_.clear();
  if (name_.empty()) Fail(err::kDeviceFault, "no default printer is set");
  const auto option = [&](const std::string& name) {
    for (const auto& [key, value] : options_) {
      if (key == name) return value;
    }
    return std::string();
  };
  if (option("printer-is-accepting-jobs") == "false") {
    Fail(err::kDeviceFault, "the printer " + name_ + " does not accept printouts");
  }
  if (option("printer-state") == std::to_string(IPP_PSTATE_STOPPED)) {
    Fail(err::kDeviceFault, "the printer " + name_ + " is stopped");
  }
}

void CupsPrinter::Print(const std::string& printout, const std::string& title) {
  problem_.clear();
  job_ = 0;
  if (name_.empty()) Fail(err::kDeviceFault, "no default printer is set");
  const Connection http = Connect();
  if (!http) Fail(err::kDeviceFault, "the print server does not answer");
  // The destination's own options (its lpoptions instance) go with the job,
  // as they would with lp.
  Options options;
  for (const auto& [key, value] : options_) {
    options.count = Cups().cupsAddOption(key.c_str(), value.c_str(), options.count, &options.list);
  }
  const std::string name = Cp437ToUtf8(title);
  const std::string text = PrintoutAsText(printout, !textOnly_);
  const int job =
      Cups().cupsCreateJob(http.get(), name_.c_str(), name.c_str(), options.count, options.list);
  const auto fail = [&](ipp_status_t status, const std::string& message) {
    Fail(Transient(status) ? err::kDeviceFault : err::kDeviceIoError,
         "the printer " + name_ + ": " + message);
  };
  if (job <= 0) fail(Cups().cupsLastError(), LastMessage());
  http_status_t sent =
      Cups().cupsStartDocument(http.get(), name_.c_str(), job, name.c_str(), CUPS_FORMAT_TEXT, 1);
  if (sent == HTTP_STATUS_CONTINUE) {
    sent = Cups().cupsWriteRequestData(http.get(), text.data(), text.size());
  }
  ipp_status_t finished = IPP_STATUS_ERROR_INTERNAL;
  std::string message = "the print server stopped answering";
  if (sent == HTTP_STATUS_CONTINUE) {
    finished = Cups().cupsFinishDocument(http.get(), name_.c_str());
    message = LastMessage();
  }
  if (finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // Half a job must not wait in the queue for a document that never comes.
    Cups().cupsCancelJob2(http.get(), name_.c_str(), job, 0);
    fail(finished, message);
  }
  job_ = job;
}

std::string CupsPrinter::Destination() const {
  if (name_.empty()) return "the print server";
  if (job_ > 0) return "the printer " + name_ + ", job " + std::to_string(job_);
  return "the printer " + name_;
}

SystemPrinter::SystemPrinter(std::filesystem::path device, std::filesystem::path fallbackFile,
                             CupsTimeouts timeouts)
    : cups_(timeouts), device_(std::move(device), std::move(fallbackFile)), active_(&device_) {}

void SystemPrinter::Probe() {
  active_ = &cups_;
  if (!cups_.FindDefault()) active_ = &device_;
  active_->Probe();
}

void SystemPrinter::Print(const std::string& printout, const std::string& title) {
  active_->Print(printout, title);
}

std::string CupsLibraryVersion() {
  return std::to_string(CUPS_VERSION_MAJOR) + "." + std::to_string(CUPS_VERSION_MINOR) + "." +
         std::to_string(CUPS_VERSION_PATCH);
}

}  // namespace keylark
