#pragma once
// Stand-in remote configuration manager for builds without the remote configuration module.

#include "sdk/core/IRemoteConfigManager.h"

namespace kiln {

/// Every getter returns the caller's default.
class DummyRemoteConfigManager : public IRemoteConfigManager {
public:
  void Initialize() override {}
  bool IsInitalized() const override { return false; }
  float GetFloat(const std::string&, float defaultValue) override { return defaultValue; }
  std::string GetString(const std::string&, const std::string& defaultValue) override { return defaultValue; }
  bool GetBool(const std::string&, bool defaultValue) override { return defaultValue; }
  int GetInt(const std::string&, int defaultValue) override { return defaultValue; }
  RemoteConfigMode GetMode() const override { return RemoteConfigMode::DefaultParameter; }
  void SetMode(RemoteConfigMode) override {}
  bool HasKey(const std::string&) const override { return false; }
};

}  // namespace kiln
