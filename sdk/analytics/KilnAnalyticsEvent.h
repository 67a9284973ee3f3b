#pragma once
// One analytics event as the SDK passes it around.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/analytics/KilnParam.h"

namespace kiln {

/// Parameters in insertion order; keys are unique.
using KilnParams = std::vector<std::pair<std::string, KilnParam>>;
/// Shared with the caller: caches keep the same parameters, not copies.
using KilnParamsPtr = std::shared_ptr<const KilnParams>;

inline KilnParamsPtr makeParams(KilnParams params) { return std::make_shared<const KilnParams>(std::move(params)); }

/// An event id, a value (0 for every event the SDK and the game log) and optional parameters.
struct KilnAnalyticsEvent {
  std::string EventId;
  float Value = 0;
  KilnParamsPtr Parameters;  // null: no parameters
};

}  // namespace kiln
