#pragma once
// The SDK's single core object: starts the service modules in dependency order, registers the service
// managers behind static accessors, and keeps sessions, retention and connectivity.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/system/Reachability.h"
#include "platform/system/SystemClock.h"
#include "sdk/core/BaseInitializer.h"
#include "sdk/core/IAdManager.h"
#include "sdk/core/IAnalyticsManager.h"
#include "sdk/core/IConsentManager.h"
#include "sdk/core/IRemoteConfigManager.h"
#include "sdk/core/KilnAppConfiguration.h"

namespace kiln {

/// The core component. The first one created serves the process; later ones remove themselves.
class KilnCore : public dw::Component {
public:
  /// Resource folder of the module templates, and the app configuration's resource path.
  std::string _initializerFolder = "Initializers";
  std::string _configurationPath = "KilnConfigs/AppConfiguration";

  /// Raised with the key of each module as it finishes.
  dw::Event<KilnModuleKey> ModuleInitialized;
  /// Raised with the new state when the reachability changes.
  dw::Event<dw::ReachabilityState> NetworkReachabilityChanged;

  static constexpr double kReachabilityInterval = 3.0;
  static constexpr int retentionDaysToReport[] = {0, 1, 3, 7};

  // --- accessors (fallbacks stand in for absent modules, and for the whole core before it exists) ---
  static KilnCore* Instance();
  static const KilnAppConfiguration* Configuration();
  static IUIManager& UIManager();
  static IAnalyticsManager& AnalyticsManager();
  static IAdManager& AdManager();
  /// The consent module, or null: it has no fallback.
  static IConsentManager* ConsentManager();
  static IRemoteConfigManager& RemoteConfigManager();

  bool IsModuleFinalized(KilnModuleKey key) const;

  // --- sessions, retention and connectivity ---
  dw::ReachabilityState Reachability() const { return _reachability; }
  int SessionCount() const;
  float SavedSessionTime() const;
  void SavedSessionTime(float seconds);
  float CurrentSessionTime() const;
  float TotalPlayTime() const { return SavedSessionTime() + CurrentSessionTime(); }
  bool IsFirstSession() const { return _isFirstSession; }

  /// On creation: the start-up sequence (or removal, for a second core).
  void awake() override;
  /// On first activation: starts the connection check routine.
  void onEnable() override;
  void onDestroy() override;
  void onApplicationFocus(bool focused) override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

  static void reflect(dw::TypeBuilder& t) {
    t.field("_initializerFolder", &KilnCore::_initializerFolder)
        .field("_configurationPath", &KilnCore::_configurationPath);
  }

private:
  void SetSessionCount(int count);
  void GatherInitializers();
  void RegisterManagers();
  void CheckAndTriggerInitializers();
  void OnModuleInitialized(BaseInitializer* module);
  void AnnounceExperiment();
  void ReportSessionStart();
  int LoginDay();
  void ReportSessionTime(const char* eventId);
  void CheckConnection();
  dw::Routine ConnectionCheckRoutine();
  dw::SystemClock& Clock() const;
  template <class I, class Fallback>
  I* RegisterManager();

  static dw::Ref<KilnCore> _instance;

  bool _duplicate = false;
  bool _connectionCheckStarted = false;
  std::map<KilnModuleKey, dw::Ref<BaseInitializer>> _activeInitializers;
  std::vector<std::pair<KilnModuleKey, std::vector<KilnModuleKey>>> _initializationMap;
  std::map<KilnModuleKey, dw::Subscription> _completionListeners;
  std::vector<IManager*> _activeManagers;
  std::vector<std::unique_ptr<IManager>> _fallbacks;
  std::shared_ptr<const KilnAppConfiguration> _appConfiguration;

  dw::SystemClock::TimePoint _sessionStartTime{};
  bool _isFirstSession = false;
  dw::ReachabilityState _reachability = dw::ReachabilityState::ReachableViaLocalAreaNetwork;

  IUIManager* _uiManager = nullptr;
  IAnalyticsManager* _analyticsManager = nullptr;
  IAdManager* _adManager = nullptr;
  IConsentManager* _consentManager = nullptr;
  IRemoteConfigManager* _remoteConfigManager = nullptr;
};

}  // namespace kiln
