#pragma once
// The Firebase application service: its dependency check and default application.

#include <functional>

#include "platform/core/Codec.h"

namespace dw {

/// Outcome of the dependency check; only Available means the services are usable.
enum class FirebaseDependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther
};
DW_ENUM_NAMES(FirebaseDependencyStatus, "Available", "UnavailableDisabled", "UnavailableInvalid",
              "UnavailableMissing", "UnavailablePermission", "UnavailableUpdateRequired", "UnavailableUpdating",
              "UnavailableOther");

/// The Firebase application service.
class FirebaseApp {
public:
  virtual ~FirebaseApp() = default;
  /// Checks and fixes the service's dependencies; `done` runs later on the main thread.
  virtual void checkAndFixDependencies(std::function<void(FirebaseDependencyStatus)> done) = 0;
  /// Touching the default application creates it.
  virtual void defaultInstance() = 0;
  virtual bool crashlyticsCollectionEnabled() = 0;
};

}  // namespace dw
