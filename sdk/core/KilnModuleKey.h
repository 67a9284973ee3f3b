#pragma once
// Names of the SDK's service modules.

#include <cstdint>

#include "platform/core/Codec.h"

namespace kiln {

/// One key per module kind; a build holds at most one module per key.
enum class KilnModuleKey : int32_t {
  Custom = 0,
  AdManager = 1,
  AnalyticsManager = 2,
  ConsentInitializer = 3,
  RemoteConfigManager = 4,
  FirebaseWrapper = 6,
  AppsFlyerWrapper = 7,
  FacebookWrapper = 8,
  GameAnalyticsWrapper = 9,
};
DW_ENUM_NAMES(KilnModuleKey, "Custom", "AdManager", "AnalyticsManager", "ConsentInitializer", "RemoteConfigManager",
              "Reserved", "FirebaseWrapper", "AppsFlyerWrapper", "FacebookWrapper", "GameAnalyticsWrapper");

/// The key's name as log lines show it.
const char* moduleKeyName(KilnModuleKey key);

}  // namespace kiln
