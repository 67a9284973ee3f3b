#pragma once
// The Firebase Analytics service.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace dw {

/// One event parameter: a 64-bit integer, a double or a string.
struct FirebaseParameter {
  std::string name;
  std::variant<int64_t, double, std::string> value;
};

/// The Firebase Analytics service.
class FirebaseAnalytics {
public:
  virtual ~FirebaseAnalytics() = default;
  virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void setUserId(const std::string& id) = 0;
  virtual void logEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) = 0;
  virtual void logEvent(const std::string& name) = 0;
};

}  // namespace dw
