// How fast a practice text is rendered into a sound file: an hour of text at
// 20 wpm (PARIS again and again) keyed, synthesized and written, with the
// audio time against the CPU time the process spent (user and system, the
// writing of the file included).
//
//   render_speed [--minutes N] [--wpm N] [--format wav|flac|ogg|mp3|all] [--folder DIR]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/usage.h"
#include "core/program_state.h"
#include "platform/sound/sound_file.h"
#include "shell/render.h"

using namespace keylark;

namespace {

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double AudioSeconds(const std::vector<ToneSegment>& segments) {
  double total = 0;
  for (const ToneSegment& s : segments) total += s.seconds.count();
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerHelp(argc, argv,
                 "usage: render_speed [--minutes N] [--wpm N] [--format wav|flac|ogg|mp3|all]\n"
                 "                    [--folder DIR]\n"
                 "Times the rendering of a practice text into a sound file.\n")) {
    return 0;
  }
  double minutes = 60;
  int wpm = 20;
  std::string format = "wav";
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--wpm") == 0) wpm = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--format") == 0) format = argv[i + 1];
    if (std::strcmp(argv[i], "--folder") == 0) folder = argv[i + 1];
  }
  Settings settings;
  settings.SetWordsPerMinute(wpm);
  settings.ToneFrequency = 600;

  const double keyingStart = CpuSeconds();
  std::string text;
  std::vector<ToneSegment> segments;
  // Words are added in hundreds until the keying is long enough.
  while (AudioSeconds(segments) < minutes * 60) {
    for (int k = 0; k < 100; ++k) text += "PARIS ";
    segments = KeyedSegments(text, settings);
  }
  std::printf("text: %zu characters, %.1f minutes at %d wpm (keyed in %.3f s of CPU)\n",
              text.size(), AudioSeconds(segments) / 60, wpm, CpuSeconds() - keyingStart);

  std::vector<std::string> formats{format};
  if (format == "all") formats = {"wav", "flac", "ogg", "mp3"};
  for (const std::string& f : formats) {
    const std::filesystem::path out = folder / ("keylark-render-speed." + f);
    const double start = CpuSeconds();
    try {
      RenderSoundFile(segments, out.string(), {}, {});
    } catch (const SoundFileError& e) {
      std::printf("%-5s %s\n", f.c_str(), e.what());
      continue;
    }
    const double cpu = CpuSeconds() - start;
    const auto bytes = std::filesystem::file_size(out);
    std::filesystem::remove(out);
    std::printf("%-5s %8.3f s of CPU for %7.1f s of audio: %7.0f x real time, %6.1f MB\n",
                f.c_str(), cpu, AudioSeconds(segments), AudioSeconds(segments) / cpu,
                static_cast<double>(bytes) / 1e6);
  }
  return 0;
}
