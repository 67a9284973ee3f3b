#pragma once
// The Adjust service, as far as event tracking goes.

#include <string>

namespace dw {

/// The Adjust service.
class Adjust {
public:
  virtual ~Adjust() = default;
  /// Tracks an event built from its token alone.
  virtual void trackEvent(const std::string& eventToken) = 0;
};

}  // namespace dw
