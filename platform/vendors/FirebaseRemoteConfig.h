#pragma once
// The Firebase Remote Config service: in-app defaults, fetched values and their activation.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dw {

/// Where a remote value came from.
enum class RemoteValueSource { Static, Default, Remote };

/// One value as the service holds it. The readings throw std::invalid_argument when the text does
/// not convert; a static value (unknown key) reads as "", false or 0.
class RemoteValue {
public:
  RemoteValue() = default;
  RemoteValue(std::string text, RemoteValueSource source) : text_(std::move(text)), source_(source) {}

  bool booleanValue() const;
  double doubleValue() const;
  int64_t longValue() const;
  const std::string& stringValue() const { return text_; }
  RemoteValueSource source() const { return source_; }

private:
  std::string text_;
  RemoteValueSource source_ = RemoteValueSource::Static;
};

/// How an asynchronous task ended.
struct TaskResult {
  bool completed = false;
  std::string error;  // when not completed
};

/// The Firebase Remote Config service.
class FirebaseRemoteConfig {
public:
  using Done = std::function<void(const TaskResult&)>;
  virtual ~FirebaseRemoteConfig() = default;
  virtual void setConfigSettings(int64_t fetchTimeoutMs, int64_t minimumFetchIntervalMs, Done done) = 0;
  virtual void setDefaults(const std::map<std::string, std::string>& defaults, Done done) = 0;
  virtual void fetch(std::chrono::seconds cacheExpiration, Done done) = 0;
  virtual void activate(Done done) = 0;
  /// Every key the service knows (defaults and activated values).
  virtual std::vector<std::string> keys() = 0;
  virtual RemoteValue getValue(const std::string& key) = 0;
};

}  // namespace dw
