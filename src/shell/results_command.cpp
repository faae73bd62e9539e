/*
 * Builds the examiner's report from the command line. It gathers the .MRR names (those the request
 * gives, else the folder's), reads each into a row, and names on `err` any file that cannot be
 * read or parsed. It then settles on one examiner and keeps only that examiner's rows. Only then
 * does it ask for the password and check it against the folder's examiner file, so the prompt
 * never appears when there is nothing to report. Last, it sorts the rows and writes either CSV or
 * the table followed by the misses section.
 */
#include "shell/results_command.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "examiner/examiner.h"
#include "platform/disk/files.h"
#include "platform/platform_error.h"
#include "platform/terminal/password_prompt.h"
#include "platform/upper_case.h"
#include "reports/class_report.h"

namespace keylark {
namespace fs = std::filesystem;
namespace {

// A line on stderr that names something the user gave, with no byte that
// would act on the terminal.
std::string Printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Control bytes below 32 and DEL become '?'; for example, a name holding ESC "[2J" prints as
    // "?[2J" and cannot clear the terminal.
    out.push_back(u < 32 || u == 127 ? '?' : c);
  }
  return out;
}

bool IsResultName(const std::string& name) {
  // At least one character must come before the extension, so ".MRR" alone is refused. The
  // upper-casing lets "exam.mrr" match too.
  return name.size() > 4 && UpperCase(name.substr(name.size() - 4)) == ".MRR";
}

// The folder's result files, by name.
std::vector<std::string> FolderResults() {
  std::vector<std::string> names;
  for (const std::string& name : FileSystem(".").List()) {
    if (IsResultName(name)) names.push_back(name);
  }
  return names;
}

// The file's text, or nullopt with the reason.
std::optional<std::string> ReadFile(const std::string& name, std::string& why) {
  const fs::path path(name);
  // A bare name has an empty parent path, so it is looked up in the current folder.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  try {
    const FileSystem files(folder);
    const auto found = files.Find(path.filename().string());
    std::error_code ec;
    // A result file that is too long is refused from its size before any of it is read. The
    // error_code forms keep a failing status query from throwing.
    if (found && fs::is_regular_file(*found, ec) &&
        fs::file_size(*found, ec) > kLargestResultFile) {
      why = "too long for a result file";
      return std::nullopt;
    }
    if (found && !fs::is_regular_file(*found, ec)) {
      why = "not a file";
      return std::nullopt;
    }
    // A name not found falls through to ReadAll. Any PlatformError from opening the folder or from
    // reading becomes the reason.
    return files.ReadAll(path.filename().string());
  } catch (const PlatformError& e) {
    why = e.what();
    return std::nullopt;
  }
}

// The rows of the files that hold results; the others are named on `err`.
std::vector<ResultRow> ReadRows(const std::vector<std::string>& names, std::FILE* err) {
  std::vector<ResultRow> rows;
  for (const std::string& name : names) {
    std::string why;
    std::optional<TestRecord> record;
    // `why` takes the reason from whichever step failed, reading or parsing. That file is skipped
    // and the rest are still read.
    if (const auto text = ReadFile(name, why)) record = ReadResultFile(*text, why);
    if (!record) {
      std::fprintf(err, "keylark: %s: %s: left out\n", Printable(name).c_str(),
                   Printable(why).c_str());
      continue;
    }
    // The row is named by its file name alone; the folder part is dropped.
    rows.push_back(RowOf(fs::path(name).filename().string(), *record));
  }
  return rows;
}

// The examiner the report is for: the one asked for, or the one the files
// name; empty after saying why on `err`.
std::string ExaminerOf(const ResultsRequest& request, const std::vector<ResultRow>& rows,
                       std::FILE* err) {
  // An examiner given on the command line is taken without checking the rows. RunResults filters
  // the rows by it afterwards.
  if (!request.examiner.empty()) return request.examiner;
  std::set<std::string> names;
  // The set removes duplicates. For example, two files protected by A and one by B leave two
  // names, and the message lists "A, B".
  for (const ResultRow& r : rows) names.insert(r.record.protector);
  if (names.size() == 1) return *names.begin();
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + Printable(n);
  std::fprintf(err,
               "keylark: the files are protected by %zu examiners (%s): name one with "
               "--examiner\n",
               names.size(), list.c_str());
  return "";
}

// 0 when the examiner gives the password the exam file service would take;
// otherwise the exit status, after one line on `err`.
int CheckPassword(const std::string& examiner, std::FILE* err) {
  const PasswordReply reply = AskPassword("Password of examiner " + Printable(examiner) + ": ");
  if (reply.answer == PasswordAnswer::NoTerminal) {
    std::fprintf(err, "keylark: --results needs a terminal to ask for the examiner's password\n");
    return 1;
  }
  // The exit status follows the shell's convention; an interrupt by signal 2 gives 130.
  if (reply.answer == PasswordAnswer::Interrupted) return 128 + reply.signal;
  std::string data;
  try {
    const FileSystem files(".");
    // A missing examiner file is not an error here; FindExaminerRecord decides on the data it is
    // given.
    if (files.Exists(kExaminerFileName)) data = files.ReadAll(kExaminerFileName);
  } catch (const PlatformError& e) {
    std::fprintf(err, "keylark: %s: %s\n", kExaminerFileName, e.what());
    return 1;
  }
  const auto record = FindExaminerRecord(data, examiner);
  if (!record || !ExamFileLoginAccepts(*record, reply.password)) {
    std::fprintf(err, "keylark: wrong password for examiner %s\n", Printable(examiner).c_str());
    return 1;
  }
  return 0;
}

bool Utf8Terminal() {
  // LC_CTYPE is set from the environment so that nl_langinfo reports the terminal's codeset rather
  // than that of the "C" locale.
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

int RunResults(const ResultsRequest& request, std::FILE* out, std::FILE* err) {
  const std::vector<std::string> names = request.files.empty() ? FolderResults() : request.files;
  if (names.empty()) {
    std::fprintf(err, "keylark: no result files (.MRR) in this folder\n");
    return 1;
  }
  std::vector<ResultRow> rows = ReadRows(names, err);
  if (rows.empty()) {
    std::fprintf(err, "keylark: no result file to report\n");
    return 1;
  }
  const std::string examiner = ExaminerOf(request, rows, err);
  if (examiner.empty()) return 1;
  std::erase_if(rows, [&](const ResultRow& r) { return r.record.protector != examiner; });
  if (rows.empty()) {
    std::fprintf(err, "keylark: no result file here is protected by %s\n",
                 Printable(examiner).c_str());
    return 1;
  }
  if (const int status = CheckPassword(examiner, err); status != 0) return status;
  SortByDateAndTime(rows);
  const ReportStyle style{Utf8Terminal()};
  const std::string report = request.csv
                                 ? ResultCsv(rows)
                                 : ResultTable(rows, examiner, style) + MissesSection(rows, style);
  // Flushing here catches write errors, such as a closed pipe or a full disk, before the status is
  // returned.
  if (std::fputs(report.c_str(), out) < 0 || std::fflush(out) != 0) {
    std::fprintf(err, "keylark: cannot write the report: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace keylark
