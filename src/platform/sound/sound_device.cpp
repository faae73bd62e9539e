#include "platform/sound/sound_device.h"

#include <pthread.h>
#include <sched.h>

namespace keylark {

void RaiseToRealtime() {
  // A low real-time priority is enough to run before busy programs; a thread
  // that renders a buffer and sleeps cannot hold a core. Users without the
  // right (no real-time limit set for them) keep the ordinary scheduling.
  sched_param param{};
  param.sched_priority = 5;
  pthread_setschedparam(pthread_self(), SCHED_RR, &param);
}

}  // namespace keylark
