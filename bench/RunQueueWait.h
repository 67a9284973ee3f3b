#pragma once
// How long the calling thread has waited for a CPU: ready to run, but another thread had the core.
// Latency benchmarks subtract it from a call's wall time, so that a sample shows what the code itself
// waited for (the disk, a lock) and not a shared machine's other work. Both figures are reported.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace dw {

/// Reads the thread's scheduler statistics (Linux: on-CPU time, run-queue wait, in nanoseconds).
class RunQueueWait {
public:
  RunQueueWait() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
  ~RunQueueWait() {
    if (fd_ >= 0) ::close(fd_);
  }
  RunQueueWait(const RunQueueWait&) = delete;
  RunQueueWait& operator=(const RunQueueWait&) = delete;

  /// False where the kernel does not keep the statistics; then `nanoseconds()` stays 0.
  bool available() const { return fd_ >= 0; }

  /// Nanoseconds this thread has spent waiting on a run queue since it started.
  long long nanoseconds() const {
    if (fd_ < 0) return 0;
    char text[96];
    const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    text[n] = 0;
    char* end = nullptr;
    std::strtoll(text, &end, 10);  // on-CPU time comes first
    return std::strtoll(end, nullptr, 10);
  }

private:
  int fd_;
};

}  // namespace dw
