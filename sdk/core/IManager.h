#pragma once
// The service managers the core registers behind its accessors.

#include "platform/core/Event.h"

namespace kiln {

/// Common part of the five service managers.
class IManager {
public:
  virtual ~IManager() = default;
  /// Raised once the manager is ready.
  dw::Event<> Initialized;
  /// Called once by the core right after the managers are registered, before any module starts.
  virtual void Initialize() = 0;
  virtual bool IsInitalized() const = 0;
};

/// The user-interface manager.
class IUIManager : public IManager {};

}  // namespace kiln
