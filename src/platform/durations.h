// Lengths of time as types of their own. The PC's timer ticks 18.2 times a
// second and the program times its tones in those ticks; the sound card and
// the clock count seconds. As durations, a tick count cannot be taken for
// seconds by mistake, and converting one to the other is exact and written
// once, here.
#pragma once

#include <chrono>

namespace keylark {

using Seconds = std::chrono::duration<double>;
// One tick is 1/18.2 s = 5/91 s.
using Ticks = std::chrono::duration<double, std::ratio<5, 91>>;

// A place on a sound card's timeline, in samples at `rate` a second. The rate
// is the device's, known only at run time, so samples are counted in doubles
// (a boundary may fall between two samples) and reached from seconds here.
inline double SamplesIn(Seconds length, double rate) {
  return length.count() * rate;
}

}  // namespace keylark
