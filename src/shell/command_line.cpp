/*
 * Turns the program's arguments into a CommandLine and carries it out. ParseCommandLine runs
 * getopt_long over a copy of the words and hands each option to TakeOption, which stores its value
 * in the CommandLine and records in a Seen what kinds of option appeared. Numbers are checked
 * against their Range as they are read, and the first bad option or value ends the parse as
 * Refused. Decide then picks one action from the Seen by a fixed order of precedence, or sets a
 * one-line problem that makes the action Refused. RunCommand enters the -C folder for a render or
 * a report, then prints, lists, renders or reports, and returns the exit status.
 */
#include "shell/command_line.h"

#include <getopt.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/printer/cups_printer.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_file.h"
#include "platform/terminal/terminal.h"
#include "shell/main_program.h"

namespace keylark {
namespace {

// Options with no one-letter form.
enum LongOnly : int {
  // Starting at 256 keeps every long-only code clear of the one-byte letters getopt_long returns
  // for short options; the test on optopt in ParseCommandLine relies on this.
  kNoSound = 256,
  kDevice,
  kListDevices,
  kRender,
  kWpm,
  kTone,
  kCalibrate,
  kFarnsworth,
  kGroups,
  kMinutes,
  kSeed,
  kAnswers,
  kResults,
  kExaminer,
  kCsv,
};

// Each long option maps to its short letter or to a long-only code; the all-null entry ends the
// table, as getopt_long requires.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"directory", required_argument, nullptr, 'C'},
    {"no-sound", no_argument, nullptr, kNoSound},
    {"device", required_argument, nullptr, kDevice},
    {"list-devices", no_argument, nullptr, kListDevices},
    {"render", required_argument, nullptr, kRender},
    {"output", required_argument, nullptr, 'o'},
    {"wpm", required_argument, nullptr, kWpm},
    {"tone", required_argument, nullptr, kTone},
    {"calibrate", required_argument, nullptr, kCalibrate},
    {"farnsworth", required_argument, nullptr, kFarnsworth},
    {"groups", required_argument, nullptr, kGroups},
    {"minutes", required_argument, nullptr, kMinutes},
    {"seed", required_argument, nullptr, kSeed},
    {"answers", required_argument, nullptr, kAnswers},
    {"results", no_argument, nullptr, kResults},
    {"examiner", required_argument, nullptr, kExaminer},
    {"csv", no_argument, nullptr, kCsv},
    {nullptr, 0, nullptr, 0},
};
// '+': the first argument that is no option ends the options (it is then
// refused); ':': a missing value is told apart from an unknown option.
constexpr const char* kShortOptions = "+:hVC:o:";

// The limits are inclusive, and option and what are used only to word the refusal.
struct Range {
  const char* option;
  const char* what;
  int low;
  int high;
};
constexpr Range kWpmRange{"--wpm", "a speed in words per minute", 5, 40};
constexpr Range kToneRange{"--tone", "a tone in cycles per second", 300, 999};
constexpr Range kCalibrateRange{"--calibrate", "a calibration in seconds", 100, 300};
// Farnsworth spacing takes the same limits as --wpm.
constexpr Range kFarnsworthRange{"--farnsworth", "a speed in words per minute", 5, 40};
constexpr Range kMinutesRange{"--minutes", "a length in minutes", 1, 600};

// A whole number within the range, or nullopt with the reason in `problem`.
std::optional<int> NumberIn(const Range& range, const std::string& text, std::string& problem) {
  // used stays 0 when stol throws, both for text with no digits and for a number too large for
  // long, so every failure comes out as the same refusal.
  size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // An empty value throws, so it is refused as "not ''"; trailing characters leave used short of
  // the size, so "20x" is refused; "41" parses whole but is above 40.
  if (used == 0 || used != text.size() || value < range.low || value > range.high) {
    problem = std::string(range.option) + " wants " + range.what + " from " +
              std::to_string(range.low) + " to " + std::to_string(range.high) + ", not '" + text +
              "'";
    return std::nullopt;
  }
  // The range check keeps the value within int before the narrowing cast.
  return static_cast<int>(value);
}

// What the options said, before they are checked against each other.
struct Seen {
  bool help = false;
  bool version = false;
  bool listDevices = false;
  bool noSound = false;
  bool device = false;
  bool render = false;
  bool renderSettings = false;  // --output, --wpm, --tone, --calibrate or --farnsworth
  bool groups = false;
  bool lessonSettings = false;  // --minutes, --seed or --answers
  bool results = false;
  bool resultsSettings = false;  // --examiner or --csv
};

// A seed: any whole number a 64-bit generator takes.
bool TakeSeed(const std::string& value, CommandLine& c) {
  size_t used = 0;
  try {
    // stoull takes a leading minus and wraps it into a large number, so a value starting with '-'
    // is never parsed and used stays 0; "-1" is refused while 18446744073709551615 is taken, and
    // one more throws out_of_range.
    if (!value.empty() && value[0] != '-') c.render.seed = std::stoull(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != value.size()) {
    c.problem = "--seed wants a whole number from 0 to 18446744073709551615, not '" + value + "'";
    return false;
  }
  return true;
}

// The options of the lesson and of the report.
bool TakeLessonOrReport(int code, const std::string& value, CommandLine& c, Seen& seen) {
  // Only the seven codes that TakeOption passes on reach this switch, so the default case is
  // always --csv.
  switch (code) {
    case kGroups:
      seen.groups = true;
      c.render.groups = value;
      return true;
    case kMinutes:
      seen.lessonSettings = true;
      // On a refusal minutes is left empty and the reason is already in c.problem.
      c.render.minutes = NumberIn(kMinutesRange, value, c.problem);
      return c.render.minutes.has_value();
    case kSeed:
      seen.lessonSettings = true;
      return TakeSeed(value, c);
    case kAnswers:
      seen.lessonSettings = true;
      c.render.answers = value;
      return true;
    case kResults:
      seen.results = true;
      return true;
    case kExaminer:
      seen.resultsSettings = true;
      c.results.examiner = value;
      return true;
    default:  // kCsv
      seen.resultsSettings = true;
      c.results.csv = true;
      return true;
  }
}

// An empty name would be named in the messages as nothing at all.
bool TakeRenderInput(const std::string& value, CommandLine& c, Seen& seen) {
  // Without this check, --render= would give an empty input name.
  if (value.empty()) {
    c.problem = "--render needs the name of a practice file";
    return false;
  }
  seen.render = true;
  c.render.input = value;
  return true;
}

// Takes one option; false, with the reason, when it cannot be taken.
bool TakeOption(int code, const std::string& value, const std::string& given, CommandLine& c,
                Seen& seen) {
  // Every numeric rendering option marks renderSettings, so Decide can refuse them when neither
  // --render nor --groups is given.
  auto number = [&](const Range& range, std::optional<int>& into) {
    seen.renderSettings = true;
    into = NumberIn(range, value, c.problem);
    return into.has_value();
  };
  switch (code) {
    case 'h':
      seen.help = true;
      return true;
    case 'V':
      seen.version = true;
      return true;
    case 'C':
      c.folder = value;
      return true;
    case kNoSound:
      seen.noSound = true;
      c.audio.soundOff = true;
      return true;
    case kDevice:
      seen.device = true;
      // "none" turns sound off and clears the device; any other name turns sound back on even when
      // the environment had turned it off.
      c.audio.soundOff = value == "none";
      c.audio.device = value == "none" ? "" : value;
      return true;
    case kListDevices:
      seen.listDevices = true;
      return true;
    case kRender:
      return TakeRenderInput(value, c, seen);
    case 'o':
      seen.renderSettings = true;
      c.render.output = value;
      return true;
    case kWpm:
      return number(kWpmRange, c.render.wordsPerMinute);
    case kTone:
      return number(kToneRange, c.render.toneFrequency);
    case kCalibrate:
      return number(kCalibrateRange, c.render.calibrationSeconds);
    case kFarnsworth:
      return number(kFarnsworthRange, c.render.farnsworth);
    case kGroups:
    case kMinutes:
    case kSeed:
    case kAnswers:
    case kResults:
    case kExaminer:
    case kCsv:
      return TakeLessonOrReport(code, value, c, seen);
    // getopt_long returns ':' for a missing value because kShortOptions begins with ':'; without
    // it, that case would also arrive as '?' and be named an unknown option.
    case ':':
      c.problem = "the option " + given + " needs a value";
      return false;
    default:
      c.problem = "unknown option " + given;
      return false;
  }
}

// The problem with a rendering's options, if any.
std::string RenderProblem(const Seen& seen, const CommandLine& c) {
  // Checked in order, so the first problem found is the one reported: the conflict, then the
  // missing minutes, then stray lesson options, then the missing output. "--groups ABC --minutes
  // 1" comes to the last check and names --groups.
  if (seen.render && seen.groups) return "--render FILE and --groups SET do not go together";
  if (seen.groups && !c.render.minutes) return "--groups needs --minutes M, the lesson's length";
  if (seen.lessonSettings && !seen.groups)
    return "--minutes, --seed and --answers go with --groups";
  // Only called while rendering, so when --render is absent the rendering is --groups.
  if (c.render.output.empty()) {
    return std::string(seen.render ? "--render" : "--groups") +
           " needs --output FILE, the sound file to write";
  }
  return "";
}

// The action the options ask for, or a refusal when they do not go together.
void Decide(const Seen& seen, CommandLine& c) {
  // Help beats version, and both beat every conflict: "--render A.MOR -V" gives Version although
  // the render has no output. Refusals made during parsing never reach Decide, so "-h --bogus"
  // stays refused.
  const bool rendering = seen.render || seen.groups;
  if (seen.help) {
    c.action = CommandLine::Action::Help;
  } else if (seen.version) {
    c.action = CommandLine::Action::Version;
  } else if (seen.noSound && seen.device) {
    c.problem = "--no-sound and --device do not go together";
  } else if (seen.listDevices && rendering) {
    c.problem = "--list-devices and --render do not go together";
  } else if (seen.results && (rendering || seen.listDevices)) {
    c.problem = "--results goes with none of --render, --groups and --list-devices";
  } else if (seen.listDevices) {
    c.action = CommandLine::Action::ListDevices;
  } else if (seen.results) {
    c.action = CommandLine::Action::Results;
  } else if (seen.resultsSettings) {
    c.problem = "--examiner and --csv go with --results";
  } else if (rendering) {
    c.problem = RenderProblem(seen, c);
    // Render is set even when a problem was found; the last line turns it into Refused.
    c.action = CommandLine::Action::Render;
  } else if (seen.renderSettings || seen.lessonSettings) {
    c.problem = "--output, --wpm, --tone, --calibrate and --farnsworth go with --render";
  }
  // Any problem overrides the action chosen above.
  if (!c.problem.empty()) c.action = CommandLine::Action::Refused;
}

// "libpulse 16.1", or what is missing.
std::string Library(const std::string& name, const std::string& version) {
  return version.empty() ? name + " not installed" : name + " " + version;
}

// Prints on stdout; an answer that could not be written is a failure.
int Print(const std::string& text) {
  // fputs returns a negative value on failure, and the flush makes a write error show here rather
  // than pass unnoticed at exit.
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "keylark: cannot write the answer: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// The options of the lessons and of the examiner's report, in the help.
std::string LessonAndReportOptions() {
  // The lines stay within 80 columns and hold no tabs, which the help test checks.
  return R"(      --farnsworth N   Farnsworth spacing: the characters at --wpm, the gaps
                       stretched so that the text runs at N words per minute
      --groups SET     instead of a practice file, random five-symbol groups
                       of the symbols SET, or koch:N (the first N symbols of
                       the Koch order K M U R E S N A P T L W I . J Z ...)
      --minutes M      how long the groups run, 1 to 600 minutes
      --seed N         the same groups again for the same N
      --answers FILE   write the groups sent into the text file FILE
      --results        the examiner's report over the folder's result files
                       (or the FILE.MRR named): asks for the examiner's
                       password on the terminal
      --examiner NAME  the examiner whose files are reported (needed when
                       the files belong to more than one)
      --csv            the report's rows as CSV, for a spreadsheet
)";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, AudioOptions audio) {
  CommandLine c;
  c.audio = std::move(audio);
  // getopt_long expects the program's name in argv[0], so it is put in front of the arguments.
  std::vector<std::string> words{"keylark"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // The pointers point into words, which outlives the parse; the null entry ends argv as C
  // requires.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  Seen seen;
  // The parser keeps its place in the C library; 0 starts it afresh.
  optind = 0;
  // getopt prints nothing itself; every message comes from c.problem.
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), kShortOptions, kOptions, nullptr);
    if (code == -1) break;
    // The word as the user typed it, for the message; a short option may
    // stand among others in one word.
    std::string given = words[static_cast<size_t>(optind - 1)];
    // For a short option, optopt names the letter, so "-hx" is reported as "-x" and a bare "-C" as
    // "-C". For an unknown long option optopt is 0, and for a long option missing its value it is
    // that option's code of 256 or more, so in both cases the typed word is kept.
    if (optopt != 0 && (code == '?' || code == ':') && optopt < 256) {
      given = std::string("-") + static_cast<char>(optopt);
    }
    // "--bogus=1" is reported as "--bogus"; a word with no '=' is kept whole.
    given = given.substr(0, given.find('='));
    // Options without a value leave optarg null, and they are given an empty string.
    if (!TakeOption(code, optarg != nullptr ? optarg : "", given, c, seen)) {
      c.action = CommandLine::Action::Refused;
      return c;
    }
  }
  // Only the report takes names: the result files it covers.
  if (optind < argc && !seen.results) {
    c.action = CommandLine::Action::Refused;
    c.problem = "unexpected argument '" + words[static_cast<size_t>(optind)] + "'";
    return c;
  }
  // When --results is absent, nothing is left over at this point, and the list stays empty.
  c.results.files.assign(words.begin() + optind, words.end());
  Decide(seen, c);
  return c;
}

std::string HelpText() {
  std::string extensions;
  for (const std::string& e : SoundFileExtensions())
    extensions += (extensions.empty() ? "" : ", ") + e;
  return R"(Usage: keylark [-C DIR] [--no-sound | --device NAME]
       keylark [-C DIR] --render FILE --output SOUNDFILE
               [--wpm N] [--tone HZ] [--calibrate S] [--farnsworth N]
       keylark [-C DIR] --groups SET --minutes M --output SOUNDFILE
               [--seed N] [--answers FILE] [--wpm N] [--tone HZ] ...
       keylark [-C DIR] --results [--examiner NAME] [--csv] [FILE.MRR ...]
       keylark --list-devices | --help | --version

A Morse-code trainer for the terminal. Without options it starts the trainer,
which keeps its settings and files in the current folder.

Options:
  -C, --directory DIR  work in the folder DIR instead of the current one
      --no-sound       train in silence
      --device NAME    play on this sound device (a sound server's sink or an
                       ALSA device; "none" is --no-sound)
      --list-devices   list the sound devices and end
      --render FILE    write the practice file FILE as Morse into a sound file
                       instead of starting the trainer
  -o, --output SOUNDFILE
                       the sound file to write; its extension chooses the
                       format: )" +
         extensions + R"(
      --wpm N          speed, 5 to 40 words per minute
      --tone HZ        tone, 300 to 999 cycles per second
      --calibrate S    calibration, 100 to 300 seconds
                       (these three default to the folder's MORSE.DTA)
)" + LessonAndReportOptions() +
         R"(  -h, --help           show this help and end
  -V, --version        show the version and the libraries in use, and end

Environment:
  KEYLARK_AUDIO_DEVICE  the sound device when no option names one: empty for
                        the default, "none" for no sound, or a device name
  PULSE_SERVER          the sound server to play on
  TERM                  the terminal type (80 x 25 and colours at least)
  LC_ALL, LC_CTYPE, LANG
                        the character set the terminal shows
  PRINTER, LPDEST       the CUPS printer for printouts, other than the default
  CUPS_SERVER           the CUPS server to print through

Exit status: 0 when all went well; 1 when the trainer, the rendering or the
report could not go on (a wrong password too), or the user ended the trainer
from an error message; 2 for a command line it cannot take; 128 + N when
signal N ended it (130: Ctrl-C).
)";
}

std::string VersionText() {
  std::string sndfile = SoundFileLibraryVersion();
  // 11 is the length of "libsndfile-"; stripping it leaves the bare version to follow the name
  // that Library adds.
  if (sndfile.starts_with("libsndfile-")) sndfile.erase(0, 11);
  return std::string("keylark ") + kVersion + "\n" +  //
         "  terminal:     " + Terminal::LibraryVersion() + "\n" + "  passwords:    libsodium " +
         sodium_version_string() + "\n" + "  printing:     libcups " + CupsLibraryVersion() + "\n" +
         "  sound server: " + Library("libpulse", PulseLibraryVersion()) + "\n" +
         "  sound card:   " + Library("libasound", AlsaLibraryVersion()) + "\n" +
         "  sound files:  " + Library("libsndfile", sndfile) + "\n";
}

int EnterFolder(const std::string& folder) {
  // An empty folder means staying where the program is; otherwise errno, set by the failed chdir,
  // gives the reason.
  if (folder.empty() || ::chdir(folder.c_str()) == 0) return 0;
  std::fprintf(stderr, "keylark: cannot work in the folder %s: %s\n", folder.c_str(),
               std::strerror(errno));
  return 1;
}

int RunCommand(const CommandLine& command) {
  // The files --render and --results read and write are named from the
  // folder they work in.
  if (command.action == CommandLine::Action::Render ||
      command.action == CommandLine::Action::Results) {
    if (const int entered = EnterFolder(command.folder); entered != 0) return entered;
  }
  switch (command.action) {
    case CommandLine::Action::Help:
      return Print(HelpText());
    case CommandLine::Action::Version:
      return Print(VersionText());
    case CommandLine::Action::ListDevices: {
      const std::vector<std::string> devices = ListAudioDevices();
      for (const std::string& line : devices) std::printf("%s\n", line.c_str());
      // An empty list prints a reason on stderr and exits with 1.
      if (devices.empty()) std::fprintf(stderr, "keylark: no sound devices found\n");
      return devices.empty() ? 1 : 0;
    }
    case CommandLine::Action::Render:
      return RunRender(command.render, stderr);
    case CommandLine::Action::Results:
      return RunResults(command.results, stdout, stderr);
    case CommandLine::Action::Refused:
      std::fprintf(stderr, "keylark: %s (keylark --help lists the options)\n",
                   command.problem.c_str());
      return kUsageStatus;
    // The trainer is not run here; 0 tells the caller to go on and start it.
    case CommandLine::Action::Train:
      break;
  }
  return 0;
}

}  // namespace keylark
