#pragma once
// The attribution settings asset ("KilnConfigs/AdjustAttribConfiguration"), including the table that
// maps the SDK's analytics event ids to Adjust event tokens.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"

namespace kiln {

/// The Adjust service's log levels.
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
DW_ENUM_NAMES(AdjustLogLevel, "Verbose", "Debug", "Info", "Warn", "Error", "Assert", "Suppress");

/// One analytics event id and the token under which Adjust tracks it.
struct AdjustEventEntry {
  std::string EventId;
  std::string AdjustEventToken;

  static void reflect(dw::TypeBuilder& t) {
    t.field("EventId", &AdjustEventEntry::EventId).field("AdjustEventToken", &AdjustEventEntry::AdjustEventToken);
  }
};

/// Attribution settings; tokens and secrets are project data and never logged in the clear.
struct AdjustAttribConfiguration : dw::Asset {
  std::string _appToken;
  std::vector<AdjustEventEntry> _adjustEvents;
  int64_t _secretId = 0;
  int64_t _info1 = 0, _info2 = 0, _info3 = 0, _info4 = 0;
  AdjustLogLevel _logLevel = AdjustLogLevel::Info;
  bool _bypassAppSecret = false;

  const std::string& AppToken() const { return _appToken; }
  const std::vector<AdjustEventEntry>& AdjustEvents() const { return _adjustEvents; }
  int64_t SecretId() const { return _secretId; }
  int64_t Info1() const { return _info1; }
  int64_t Info2() const { return _info2; }
  int64_t Info3() const { return _info3; }
  int64_t Info4() const { return _info4; }
  AdjustLogLevel LogLevel() const { return _logLevel; }
  bool BypassAppSecret() const { return _bypassAppSecret; }

  static void reflect(dw::TypeBuilder& t) {
    t.field("_appToken", &AdjustAttribConfiguration::_appToken)
        .field("_adjustEvents", &AdjustAttribConfiguration::_adjustEvents)
        .field("_secretId", &AdjustAttribConfiguration::_secretId)
        .field("_info1", &AdjustAttribConfiguration::_info1)
        .field("_info2", &AdjustAttribConfiguration::_info2)
        .field("_info3", &AdjustAttribConfiguration::_info3)
        .field("_info4", &AdjustAttribConfiguration::_info4)
        .field("_logLevel", &AdjustAttribConfiguration::_logLevel)
        .field("_bypassAppSecret", &AdjustAttribConfiguration::_bypassAppSecret);
  }
};

}  // namespace kiln
