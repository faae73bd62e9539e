// Output to a printer. A printout is built whole, as the bytes an Epson ESC/P
// printer on the first parallel port would take (lines ended by CR LF, SO/DC4
// for double width, ESC G/ESC H for double strike, FF to end the page), and
// handed over in one piece. Failures carry the PC's numbers: 25 (device fault)
// or 27 (out of paper) for "not ready", 57 for any other fault.
#pragma once

#include <filesystem>
#include <string>

namespace keylark {

class Printer {
 public:
  virtual ~Printer() = default;
  // Checks that a printout can go out now, and settles where it goes.
  virtual void Probe() = 0;
  // Sends one whole printout; the title names it where printouts are listed.
  virtual void Print(const std::string& printout, const std::string& title) = 0;
  // Where the printout goes (or went), in words for the user.
  virtual std::string Destination() const = 0;
  // What went wrong with the last probe or printout, in words for the user.
  virtual std::string Problem() const = 0;
};

// The parallel port device if present, otherwise a print file that grows by
// each printout. Both take the printer's own bytes.
class DevicePrinter : public Printer {
 public:
  DevicePrinter(std::filesystem::path device, std::filesystem::path fallbackFile);
  // A printer on the port takes one blank without a line end as a sign of life.
  void Probe() override;
  void Print(const std::string& printout, const std::string& title) override;
  std::string Destination() const override;
  std::string Problem() const override { return problem_; }
  static constexpr const char* kPrintFileName = "PRINTER.PRN";

 private:
  bool UseDevice() const;
  void Write(const std::string& bytes);
  [[noreturn]] void Fail(int number, const std::string& what);
  std::filesystem::path device_;
  std::filesystem::path file_;
  std::string problem_;
};

}  // namespace keylark
