#pragma once
// The Facebook service: initialisation, app activation and app events.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace dw {

/// A parameter value of an app event.
using FacebookValue = std::variant<int64_t, double, std::string>;

/// The Facebook service.
class Facebook {
public:
  virtual ~Facebook() = default;
  virtual bool isInitialized() = 0;
  /// `onInit` runs once initialisation ends; `onVisibility(gameShown)` runs when the service shows
  /// (false) or hides (true) its own screens. Both run on the main thread.
  virtual void init(std::function<void()> onInit, std::function<void(bool gameShown)> onVisibility) = 0;
  virtual void activateApp() = 0;
  virtual void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                           const std::optional<std::map<std::string, FacebookValue>>& parameters) = 0;
  virtual void setAdvertiserTrackingEnabled(bool enabled) = 0;
};

}  // namespace dw
