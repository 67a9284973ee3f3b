/*
 * Sends each message to stderr, when that is on, and then to the registered sinks in the order
 * they were added. One mutex guards the sink list and is held for the whole write, so lines from
 * different threads do not interleave. The sinks here write to a file or keep lines in memory, and
 * a scoped capture registers a memory sink until it is destroyed.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace dw {

namespace {
// Atomic because setStderr changes it without taking the mutex.
std::atomic<bool> stderrOn{true};
}

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
  }
  return "INFO";
}

// Built on first use, so static initializers in other source files can already log.
std::mutex& Log::mutex() {
  static std::mutex m;
  return m;
}

std::vector<std::shared_ptr<LogSink>>& Log::sinks() {
  static std::vector<std::shared_ptr<LogSink>> s;
  return s;
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex());
  sinks().push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex());
  auto& s = sinks();
  s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Log::setStderr(bool on) { stderrOn = on; }

// A sink must not log, or add or remove sinks, from its own write: the mutex is already held and
// is not recursive.
void Log::write(LogLevel level, std::string_view message) {
  std::lock_guard lock(mutex());
  // The length is passed explicitly because a string_view need not end in a null character.
  if (stderrOn) std::fprintf(stderr, "%s\t%.*s\n", logLevelName(level), int(message.size()), message.data());
  for (auto& sink : sinks()) sink->write(level, message);
}

FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

void FileLogSink::write(LogLevel level, std::string_view message) {
  if (!file_) return;
  std::fprintf(file_, "%s\t%.*s\n", logLevelName(level), int(message.size()), message.data());
  // Flushed after each line so that the log survives a crash.
  std::fflush(file_);
}

void CaptureLogSink::write(LogLevel level, std::string_view message) {
  lines_.push_back({level, std::string(message)});
}

bool CaptureLogSink::contains(std::string_view fragment) const { return indexOf(fragment) >= 0; }

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
size_t CaptureLogSink::count(std::string_view fragment) const {
  return size_t(std::count_if(lines_.begin(), lines_.end(),
                              [&](const Line& l) { return l.message.find(fragment) != std::string::npos; }));
}

int CaptureLogSink::indexOf(std::string_view fragment, int from) const {
  // A negative start is treated as 0, and one past the end finds nothing and gives -1.
  for (size_t i = size_t(std::max(from, 0)); i < lines_.size(); ++i)
    if (lines_[i].message.find(fragment) != std::string::npos) return int(i);
  return -1;
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureLogSink>()) { Log::addSink(sink_); }

ScopedLogCapture::~ScopedLogCapture() { Log::removeSink(sink_); }

}  // namespace dw
