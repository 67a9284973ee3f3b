#pragma once
// The debug log: three levels and pluggable sinks. Every subsystem writes here; tests capture it.

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "INFO", "WARNING", "ERROR"

/// Receives every log line.
class LogSink {
public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view message) = 0;
};

/// The process-wide log. Sinks are shared so that a caller can keep and remove its own.
class Log {
public:
  static void addSink(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  static void write(LogLevel level, std::string_view message);
  /// Whether the built-in stderr sink is on (default on; quiet in tests).
  static void setStderr(bool on);

private:
  static std::mutex& mutex();
  static std::vector<std::shared_ptr<LogSink>>& sinks();
};

inline void logInfo(std::string_view m) { Log::write(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { Log::write(LogLevel::Warning, m); }
inline void logError(std::string_view m) { Log::write(LogLevel::Error, m); }

/// Writes `LEVEL<TAB>message` lines to a file.
class FileLogSink : public LogSink {
public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  bool ok() const { return file_ != nullptr; }
  void write(LogLevel level, std::string_view message) override;

private:
  std::FILE* file_ = nullptr;
};

/// Keeps every line in memory for assertions.
class CaptureLogSink : public LogSink {
public:
  struct Line {
    LogLevel level;
    std::string message;
  };
  void write(LogLevel level, std::string_view message) override;
  const std::vector<Line>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  size_t count(std::string_view fragment) const;
  /// Index of the first line containing the fragment, or -1.
  int indexOf(std::string_view fragment, int from = 0) const;
  void clear() { lines_.clear(); }

private:
  std::vector<Line> lines_;
};

/// Adds a capture sink for the lifetime of the scope.
class ScopedLogCapture {
public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  CaptureLogSink& sink() { return *sink_; }
  const CaptureLogSink* operator->() const { return sink_.get(); }

private:
  std::shared_ptr<CaptureLogSink> sink_;
};

}  // namespace dw
