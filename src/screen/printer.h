// Line output to a printer: the first parallel port's device when the machine
// has one, otherwise a print file in the working folder. Failures carry the
// PC's numbers: 25 (device fault) or 27 (out of paper) for "not ready", 57 for
// any other fault.
#pragma once

#include <filesystem>
#include <string>

namespace keylark {

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends bytes as they are (the caller adds CR LF and control codes).
  virtual void Write(const std::string& bytes) = 0;
  // Where the printout goes, in words for the user.
  virtual std::string Destination() const = 0;
};

// Writes to the parallel port device if present, otherwise appends to a file.
class DevicePrinter : public Printer {
 public:
  DevicePrinter(std::filesystem::path device, std::filesystem::path fallbackFile);
  void Write(const std::string& bytes) override;
  std::string Destination() const override;
  static constexpr const char* kPrintFileName = "PRINTER.PRN";

 private:
  bool UseDevice() const;
  std::filesystem::path device_;
  std::filesystem::path file_;
};

// Collects what is printed; can be told to fail (tests).
class MemoryPrinter : public Printer {
 public:
  void Write(const std::string& bytes) override;
  std::string Destination() const override { return "the test printer"; }
  const std::string& Output() const { return output_; }
  void FailWith(int errorNumber) { failWith_ = errorNumber; }

 private:
  std::string output_;
  int failWith_ = 0;
};

}  // namespace keylark
