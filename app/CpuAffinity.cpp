// Keeps every thread of the game on the CPUs it was started on.
//
// Mesa's software rasteriser learns an AMD processor's cache layout by moving the thread that opens GL
// onto each CPU of the machine in turn, and gives its shader-cache thread every CPU, whatever the
// process was allowed. On a busy machine the tour alone takes 50-100 ms of start-up, spent waiting on
// other programs' CPUs. The executable's own pthread_setaffinity_np (exported, so it comes before the C
// library's for every library loaded later) narrows each request to the CPUs the process started with,
// and refuses one that holds none of them as the kernel refuses an offline CPU, which the driver
// expects and skips.

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstdlib>

namespace {

/// The CPUs the process started on; none known when the mask would not fit.
struct StartingCpus {
  cpu_set_t set;
  bool known = false;
  StartingCpus() { known = sched_getaffinity(0, sizeof set, &set) == 0; }
};

const StartingCpus& startingCpus() {
  static const StartingCpus cpus;
  return cpus;
}

// Read before main, while the only thread has the process's mask.
[[maybe_unused]] const StartingCpus& cpuAffinityAtStart = startingCpus();

using SetAffinity = int (*)(pthread_t, size_t, const cpu_set_t*);

}  // namespace

extern "C" int pthread_setaffinity_np(pthread_t thread, size_t size, const cpu_set_t* cpus) noexcept {
  static const auto next = reinterpret_cast<SetAffinity>(dlsym(RTLD_NEXT, "pthread_setaffinity_np"));
  if (!next) return ENOSYS;
  const StartingCpus& start = startingCpus();
  if (!start.known || size == 0) return next(thread, size, cpus);
  // The caller's set may be larger than cpu_set_t; CPUs past the starting mask's reach are not ours.
  cpu_set_t* narrowed = static_cast<cpu_set_t*>(std::calloc(1, size));
  if (!narrowed) return ENOMEM;
  const size_t common = size < sizeof start.set ? size : sizeof start.set;
  CPU_AND_S(common, narrowed, cpus, &start.set);
  const int result = CPU_COUNT_S(common, narrowed) == 0 ? EINVAL : next(thread, size, narrowed);
  std::free(narrowed);
  return result;
}
