/*
 * Holds settings that are filled from an asset and then only read: reflect ties each field to a
 * name, and callers use the const getters. The core keeps the loaded asset as a shared pointer to
 * const and hands out null when there is no core or no asset, so callers must check for null
 * before using a getter.
 */
#pragma once
// The SDK's application settings asset ("KilnConfigs/AppConfiguration").

#include <string>

#include "platform/assets/Resources.h"

namespace kiln {

/// Which vendor environments the services talk to.
enum class Environment { Production = 0, Sandbox = 1 };
DW_ENUM_NAMES(Environment, "Production", "Sandbox");

/// Application-wide SDK settings; the values are set in the asset.
struct KilnAppConfiguration : dw::Asset {
  Environment _environment = Environment::Production;
  std::string _iosPrePermissionText;
  std::string _androidPrePermissionText;
  std::string _aTTPromptText;
  bool _showPrePermissionPopup = false;
  bool _useConsentFlow = true;

  Environment GetEnvironment() const { return _environment; }
  const std::string& IosPrePermissionText() const { return _iosPrePermissionText; }
  const std::string& AndroidPrePermissionText() const { return _androidPrePermissionText; }
  const std::string& ATTPromptText() const { return _aTTPromptText; }
  bool ShowPrePermissionPopup() const { return _showPrePermissionPopup; }
  bool UseConsentFlow() const { return _useConsentFlow; }

  // These strings name the fields for the asset data, so a renamed member should keep its string
  // or stored values no longer match.
  static void reflect(dw::TypeBuilder& t) {
    t.field("_environment", &KilnAppConfiguration::_environment)
        .field("_iosPrePermissionText", &KilnAppConfiguration::_iosPrePermissionText)
        .field("_androidPrePermissionText", &KilnAppConfiguration::_androidPrePermissionText)
        .field("_aTTPromptText", &KilnAppConfiguration::_aTTPromptText)
        .field("_showPrePermissionPopup", &KilnAppConfiguration::_showPrePermissionPopup)
        .field("_useConsentFlow", &KilnAppConfiguration::_useConsentFlow);
  }
};

}  // namespace kiln
