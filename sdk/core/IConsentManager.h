#pragma once
// The consent manager's interface.

#include "sdk/core/IManager.h"

namespace kiln {

/// Tracking-consent state passed on to the vendors.
enum class ATTResponseStatus { Authorized = 0, DeniedOrRestricted = 1, NotDetermined = 2, Incompatible = 3, Other = 4 };
DW_ENUM_NAMES(ATTResponseStatus, "Authorized", "DeniedOrRestricted", "NotDetermined", "Incompatible", "Other");

/// Decides the tracking-consent state early in start-up.
class IConsentManager : public IManager {
public:
  virtual ATTResponseStatus ATTStatus() const = 0;
};

}  // namespace kiln
