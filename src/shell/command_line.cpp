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
  kNoSound = 256,
  kDevice,
  kListDevices,
  kRender,
  kWpm,
  kTone,
  kCalibrate,
};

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
    {nullptr, 0, nullptr, 0},
};
// '+': the first argument that is no option ends the options (it is then
// refused); ':': a missing value is told apart from an unknown option.
constexpr const char* kShortOptions = "+:hVC:o:";

struct Range {
  const char* option;
  const char* what;
  int low;
  int high;
};
constexpr Range kWpmRange{"--wpm", "a speed in words per minute", 5, 40};
constexpr Range kToneRange{"--tone", "a tone in cycles per second", 300, 999};
constexpr Range kCalibrateRange{"--calibrate", "a calibration in seconds", 100, 300};

// A whole number within the range, or nullopt with the reason in `problem`.
std::optional<int> NumberIn(const Range& range, const std::string& text, std::string& problem) {
  size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || value < range.low || value > range.high) {
    problem = std::string(range.option) + " wants " + range.what + " from " +
              std::to_string(range.low) + " to " + std::to_string(range.high) + ", not '" + text +
              "'";
    return std::nullopt;
  }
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
  bool renderSettings = false;  // --output, --wpm, --tone or --calibrate
};

// Takes one option; false, with the reason, when it cannot be taken.
bool TakeOption(int code, const std::string& value, const std::string& given, CommandLine& c,
                Seen& seen) {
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
      c.audio.soundOff = value == "none";
      c.audio.device = value == "none" ? "" : value;
      return true;
    case kListDevices:
      seen.listDevices = true;
      return true;
    case kRender:
      if (value.empty()) {
        c.problem = "--render needs the name of a practice file";
        return false;
      }
      seen.render = true;
      c.render.input = value;
      return true;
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
    case ':':
      c.problem = "the option " + given + " needs a value";
      return false;
    default:
      c.problem = "unknown option " + given;
      return false;
  }
}

// The action the options ask for, or a refusal when they do not go together.
void Decide(const Seen& seen, CommandLine& c) {
  if (seen.help) {
    c.action = CommandLine::Action::Help;
  } else if (seen.version) {
    c.action = CommandLine::Action::Version;
  } else if (seen.noSound && seen.device) {
    c.problem = "--no-sound and --device do not go together";
  } else if (seen.listDevices && seen.render) {
    c.problem = "--list-devices and --render do not go together";
  } else if (seen.listDevices) {
    c.action = CommandLine::Action::ListDevices;
  } else if (seen.render && c.render.output.empty()) {
    c.problem = "--render needs --output FILE, the sound file to write";
  } else if (seen.render) {
    c.action = CommandLine::Action::Render;
  } else if (seen.renderSettings) {
    c.problem = "--output, --wpm, --tone and --calibrate go with --render";
  }
  if (!c.problem.empty()) c.action = CommandLine::Action::Refused;
}

// "libpulse 16.1", or what is missing.
std::string Library(const std::string& name, const std::string& version) {
  return version.empty() ? name + " not installed" : name + " " + version;
}

// Prints on stdout; an answer that could not be written is a failure.
int Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "keylark: cannot write the answer: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, AudioOptions audio) {
  CommandLine c;
  c.audio = std::move(audio);
  std::vector<std::string> words{"keylark"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  Seen seen;
  // The parser keeps its place in the C library; 0 starts it afresh.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), kShortOptions, kOptions, nullptr);
    if (code == -1) break;
    // The word as the user typed it, for the message; a short option may
    // stand among others in one word.
    std::string given = words[static_cast<size_t>(optind - 1)];
    if (optopt != 0 && (code == '?' || code == ':') && optopt < 256) {
      given = std::string("-") + static_cast<char>(optopt);
    }
    given = given.substr(0, given.find('='));
    if (!TakeOption(code, optarg != nullptr ? optarg : "", given, c, seen)) {
      c.action = CommandLine::Action::Refused;
      return c;
    }
  }
  if (optind < argc) {
    c.action = CommandLine::Action::Refused;
    c.problem = "unexpected argument '" + words[static_cast<size_t>(optind)] + "'";
    return c;
  }
  Decide(seen, c);
  return c;
}

std::string HelpText() {
  std::string extensions;
  for (const std::string& e : SoundFileExtensions())
    extensions += (extensions.empty() ? "" : ", ") + e;
  return R"(Usage: keylark [-C DIR] [--no-sound | --device NAME]
       keylark [-C DIR] --render FILE --output SOUNDFILE
               [--wpm N] [--tone HZ] [--calibrate S]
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
  -h, --help           show this help and end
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

Exit status: 0 when all went well; 1 when the trainer or the rendering could
not go on, or the user ended the trainer from an error message; 2 for a
command line it cannot take; 128 + N when signal N ended it (130: Ctrl-C).
)";
}

std::string VersionText() {
  std::string sndfile = SoundFileLibraryVersion();
  if (sndfile.starts_with("libsndfile-")) sndfile.erase(0, 11);
  return std::string("keylark ") + kVersion + "\n" +  //
         "  terminal:     " + Terminal::LibraryVersion() + "\n" + "  passwords:    libsodium " +
         sodium_version_string() + "\n" + "  printing:     libcups " + CupsLibraryVersion() + "\n" +
         "  sound server: " + Library("libpulse", PulseLibraryVersion()) + "\n" +
         "  sound card:   " + Library("libasound", AlsaLibraryVersion()) + "\n" +
         "  sound files:  " + Library("libsndfile", sndfile) + "\n";
}

int EnterFolder(const std::string& folder) {
  if (folder.empty() || ::chdir(folder.c_str()) == 0) return 0;
  std::fprintf(stderr, "keylark: cannot work in the folder %s: %s\n", folder.c_str(),
               std::strerror(errno));
  return 1;
}

int RunCommand(const CommandLine& command) {
  // The files --render reads and writes are named from the folder it works in.
  if (command.action == CommandLine::Action::Render) {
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
      if (devices.empty()) std::fprintf(stderr, "keylark: no sound devices found\n");
      return devices.empty() ? 1 : 0;
    }
    case CommandLine::Action::Render:
      return RunRender(command.render, stderr);
    case CommandLine::Action::Refused:
      std::fprintf(stderr, "keylark: %s (keylark --help lists the options)\n",
                   command.problem.c_str());
      return kUsageStatus;
    case CommandLine::Action::Train:
      break;
  }
  return 0;
}

}  // namespace keylark
