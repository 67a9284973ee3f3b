#pragma once
// The GameAnalytics service.

#include <string>

namespace dw {

/// The GameAnalytics service.
class GameAnalytics {
public:
  virtual ~GameAnalytics() = default;
  virtual void initialize() = 0;
  /// A design event: one to five colon-separated parts.
  virtual void newDesignEvent(const std::string& eventId) = 0;
};

}  // namespace dw
