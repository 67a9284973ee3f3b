#pragma once
// The remote configuration module: values by key from the callers' defaults, a local typed table and
// the values fetched from Firebase Remote Config.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/vendors/FirebaseRemoteConfig.h"
#include "sdk/core/BaseInitializer.h"
#include "sdk/core/IRemoteConfigManager.h"
#include "sdk/remoteconfig/RemoteVariable.h"

namespace kiln {

/// Remote configuration manager module (key RemoteConfigManager, after FirebaseWrapper).
class RemoteConfigManager : public BaseInitializer, public IRemoteConfigManager {
public:
  /// Resource path of the local variables asset.
  std::string _configurationPath = "KilnConfigs/RemoteConfiguration";

  static constexpr int64_t kFetchTimeoutMs = 60'000;
  static constexpr int64_t kProductionFetchIntervalMs = 1'800'000;

  KilnModuleKey ModuleKey() const override { return KilnModuleKey::RemoteConfigManager; }
  std::vector<KilnModuleKey> ModuleDependencies() const override { return {KilnModuleKey::FirebaseWrapper}; }

  void Initialize() override;
  bool IsInitalized() const override { return _isInitialized; }
  float GetFloat(const std::string& key, float defaultValue) override;
  std::string GetString(const std::string& key, const std::string& defaultValue) override;
  bool GetBool(const std::string& key, bool defaultValue) override;
  int GetInt(const std::string& key, int defaultValue) override;
  RemoteConfigMode GetMode() const override { return _mode; }
  void SetMode(RemoteConfigMode mode) override { _mode = mode; }
  bool HasKey(const std::string& key) const override;

  static void reflect(dw::TypeBuilder& t) { t.field("_configurationPath", &RemoteConfigManager::_configurationPath); }

protected:
  void InitStep() override;

private:
  /// The local variable for a getter of `type`, or null.
  const RemoteVariable* Local(const std::string& key, RemoteVariableType type) const;
  /// Reads the remote value with `read`; on a conversion error logs the warning and returns the default.
  template <class T, class Read>
  T Remote(const std::string& key, T defaultValue, const char* typeName, Read read);
  void OnFetched(const dw::TaskResult& fetch);
  void FillKeys();
  /// `lastFetch`: the stored time of the previous successful fetch, if any.
  void OnFetchSuccess(std::optional<int64_t> lastFetch);
  void Finish();

  std::map<std::string, RemoteVariable> _localVariables;
  std::map<std::string, std::string> _defaults;
  RemoteConfigMode _mode = RemoteConfigMode::Local;
  std::shared_ptr<const RemoteConfiguration> _remoteConfiguration;
  bool _isInitialized = false;
  dw::FirebaseRemoteConfig* _firInstance = nullptr;
  std::optional<std::set<std::string>> _firKeys;
};

}  // namespace kiln
