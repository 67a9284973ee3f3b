#include "sdk/core/KilnCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "sdk/core/DummyAdManager.h"
#include "sdk/core/DummyAnalyticsManager.h"
#include "sdk/core/DummyRemoteConfigManager.h"
#include "sdk/core/DummyUIManager.h"
#include "sdk/core/KilnDate.h"

namespace kiln {

namespace {
// Renaming one of these keys cuts off values already stored on devices: the count or play time
// would restart at 0, or retention would lose its first day.
constexpr const char* kSessionCountKey = "kiln-sdk-session-count";
constexpr const char* kSessionTimeKey = "kiln-sdk-session-time";
constexpr const char* kFirstLoginKey = "kiln-first-login";

// Day 3 gives kiln-retention-d3-reported; the key's presence, not its value, marks the day as
// reported.
std::string retentionKey(int day) { return "kiln-retention-d" + std::to_string(day) + "-reported"; }

// Served before any core exists (game code running in a scene without the SDK, such as a test).
struct CorelessFallbacks {
  DummyUIManager ui;
  DummyAnalyticsManager analytics;
  DummyAdManager ads;
  DummyRemoteConfigManager remoteConfig;
};
// Built on first use and kept until the process ends, so the references handed out do not dangle
// when a core goes away.
CorelessFallbacks& coreless() {
  static CorelessFallbacks fallbacks;
  return fallbacks;
}
}  // namespace

dw::Ref<KilnCore> KilnCore::_instance;

KilnCore* KilnCore::Instance() { return _instance.get(); }

const KilnAppConfiguration* KilnCore::Configuration() {
  KilnCore* core = Instance();
  return core ? core->_appConfiguration.get() : nullptr;
}

IUIManager& KilnCore::UIManager() {
  KilnCore* core = Instance();
  return core && core->_uiManager ? *core->_uiManager : coreless().ui;
}

IAnalyticsManager& KilnCore::AnalyticsManager() {
  KilnCore* core = Instance();
  return core && core->_analyticsManager ? *core->_analyticsManager : coreless().analytics;
}

IAdManager& KilnCore::AdManager() {
  KilnCore* core = Instance();
  return core && core->_adManager ? *core->_adManager : coreless().ads;
}

IConsentManager* KilnCore::ConsentManager() {
  KilnCore* core = Instance();
  return core ? core->_consentManager : nullptr;
}

IRemoteConfigManager& KilnCore::RemoteConfigManager() {
  KilnCore* core = Instance();
  return core && core->_remoteConfigManager ? *core->_remoteConfigManager : coreless().remoteConfig;
}

// An unknown key or an empty module reference counts as not finished.
bool KilnCore::IsModuleFinalized(KilnModuleKey key) const {
  const auto it = _activeInitializers.find(key);
  return it != _activeInitializers.end() && it->second && it->second->Finalized();
}

dw::SystemClock& KilnCore::Clock() const { return engine().service<dw::SystemClock>(); }

// --- creation ---

void KilnCore::awake() {
  if (Instance()) {
    // Removed after this callback returns: the engine must not lose the component while waking it.
    _duplicate = true;
    // Until this deferred call runs, the flag keeps the component's other callbacks from reporting
    // sessions or clearing the live instance.
    invoke([this] { engine().destroy(this); }, 0);
    return;
  }
  // Claimed before anything else is set up, because the static accessors used further down go
  // through it.
  _instance = dw::Ref<KilnCore>(this);
  engine().dontDestroyOnLoad(gameObject());

  // The stored count covers earlier launches: 0 marks the first session and is saved as 1.
  const int sessions = SessionCount();
  if (sessions == 0) _isFirstSession = true;
  // A count at the limit stays there rather than wrap to a negative count.
  if (sessions < std::numeric_limits<int>::max()) SetSessionCount(sessions + 1);

  _appConfiguration = dw::Resources::load<KilnAppConfiguration>(_configurationPath);
  if (!_appConfiguration)
    dw::logError(
        "[KILN][CORE] No app configuration is found in the project. Please create one under the path "
        "\"Resources/KilnConfigs\" with the default name.");

  // The order matters: the clones must be children of this object before RegisterManagers searches
  // it, and the managers are initialized before a module can start and use them.
  GatherInitializers();
  RegisterManagers();
  for (IManager* manager : _activeManagers) manager->Initialize();
  CheckAndTriggerInitializers();

  if (_isFirstSession) {
    if (RemoteConfigManager().IsInitalized()) AnalyticsManager().LogEvent("FirstSession");
    // Stored before ReportSessionStart, whose LoginDay reads it. An existing date is kept, so a
    // lost session count does not move the first login.
    if (!engine().store().hasKey(kFirstLoginKey))
      engine().store().setString(kFirstLoginKey, std::to_string(encodeUtc(Clock().nowUtc())));
  }

  if (RemoteConfigManager().IsInitalized()) AnnounceExperiment();
  else RemoteConfigManager().Initialized.addListener(*this, [this] { AnnounceExperiment(); });

  ReportSessionStart();
  _sessionStartTime = Clock().nowLocal();
}

void KilnCore::onDestroy() {
  // Only the owner clears the instance; the end of a duplicate leaves the accessors on the live
  // core.
  if (!_duplicate && _instance == this) _instance.reset();
}

// Keeps the first module found for each key and destroys clones that have no module or repeat a
// key. _activeInitializers serves lookup by key, while _initializationMap holds the dependencies
// still open, in folder order, and shrinks as modules finish.
void KilnCore::GatherInitializers() {
  _activeInitializers.clear();
  _initializationMap.clear();
  for (const dw::Template* tpl : dw::TemplateLibrary::folder(_initializerFolder)) {
    dw::GameObject* clone = dw::instantiate(*tpl, &gameObject());
    BaseInitializer* module = clone ? clone->getComponent<BaseInitializer>() : nullptr;
    if (!module) {
      dw::logError("[KILN][CORE] Initializer template " + tpl->name + " (" + tpl->source +
                   ") has no module component; skipped.");
      if (clone) engine().destroy(clone);
      continue;
    }
    const KilnModuleKey key = module->ModuleKey();
    dw::logInfo("[CORE] Found initializer: " + tpl->name + " (kiln::" + module->typeName() + ", dw_sdk)");
    if (_activeInitializers.count(key)) {
      dw::logError("[KILN][CORE] Initializer template " + tpl->name + " repeats the module key " +
                   moduleKeyName(key) + "; skipped.");
      engine().destroy(clone);
      continue;
    }
    _activeInitializers[key] = dw::Ref<BaseInitializer>(module);
    _initializationMap.emplace_back(key, module->ModuleDependencies());
  }
}

template <class I, class Fallback>
I* KilnCore::RegisterManager() {
  I* manager = gameObject().getComponentInChildren<I>();
  if (!manager) {
    // Must be decided at compile time, since make_unique cannot be instantiated for void.
    if constexpr (std::is_void_v<Fallback>) return nullptr;
    else {
      auto fallback = std::make_unique<Fallback>();
      manager = fallback.get();
      _fallbacks.push_back(std::move(fallback));
    }
  }
  _activeManagers.push_back(manager);
  return manager;
}

// This is also the order in which awake initializes the managers, as each one found or created is
// appended to _activeManagers.
void KilnCore::RegisterManagers() {
  _uiManager = RegisterManager<IUIManager, DummyUIManager>();
  _analyticsManager = RegisterManager<IAnalyticsManager, DummyAnalyticsManager>();
  _adManager = RegisterManager<IAdManager, DummyAdManager>();
  _consentManager = RegisterManager<IConsentManager, void>();
  _remoteConfigManager = RegisterManager<IRemoteConfigManager, DummyRemoteConfigManager>();
}

// --- the module graph ---

void KilnCore::CheckAndTriggerInitializers() {
  // By index: a module finishing inside StartInit runs a nested pass over the same entries.
  for (size_t i = 0; i < _initializationMap.size(); ++i) {
    const KilnModuleKey key = _initializationMap[i].first;
    const size_t remaining = _initializationMap[i].second.size();
    // Lists only shrink when a module finishes, so a module that depends on a key no gathered
    // module has stays skipped.
    if (remaining > 0) {
      dw::logInfo(std::string("[KILN] Skipping module initialization ") + moduleKeyName(key) + ". It has " +
                  std::to_string(remaining) + " more dependencies to be initialized.");
      continue;
    }
    BaseInitializer* module = _activeInitializers[key].get();
    // Each pass walks the list from the start, so modules already pending or finished have to be
    // passed over.
    if (!module || module->Status() != BaseInitializer::InitStatus::NotStarted) continue;
    dw::logInfo(std::string("[KILN] Starting initialization for ") + moduleKeyName(key));
    // Subscribed before StartInit, because a module may finish inside that call and its completion
    // would go unheard.
    _completionListeners[key] =
        module->ModuleInitialized.addListener([this](BaseInitializer* finished) { OnModuleInitialized(finished); });
    module->StartInit();
  }
}

// With A free and B waiting for A, A's completion counts 1 of 2, erases A from B's list and runs a
// pass that starts B; B's completion then counts 2 of 2 and logs the end.
void KilnCore::OnModuleInitialized(BaseInitializer* module) {
  const KilnModuleKey key = module->ModuleKey();
  _completionListeners.erase(key);
  dw::logInfo(std::string("[KILN] Finalized initialization for ") + moduleKeyName(key));
  // The count includes this module, as FinalizeInit sets the status before raising its event.
  const auto finalizedCount = size_t(std::count_if(_initializationMap.begin(), _initializationMap.end(),
                                                    [this](const auto& e) { return IsModuleFinalized(e.first); }));
  ModuleInitialized.invoke(key);

  // Erased after the event, so listeners hear of this module before its dependants start.
  for (auto& [entryKey, remaining] : _initializationMap) std::erase(remaining, key);
  if (finalizedCount == _initializationMap.size())
    dw::logInfo("[KILN] All modules are initialized. Module Count: " + std::to_string(finalizedCount));
  else
    CheckAndTriggerInitializers();
}

void KilnCore::AnnounceExperiment() {
  IRemoteConfigManager& remote = RemoteConfigManager();
  const std::string name = remote.GetString("FIRName", "");
  const std::string variant = remote.GetString("FIRVariant", "");
  // A variant without a name is not reported, while a name without a variant is.
  if (name.empty()) return;
  AnalyticsManager().LogEvent("abtest_start", makeParams({{"abtest_name", name}, {"abtest_variant", variant}}), 0);
}

// --- sessions and retention ---

int KilnCore::SessionCount() const {
  const int count = engine().store().getInt(kSessionCountKey, 0);
  if (count >= 0) return count;
  dw::logWarning(std::string("[Kiln][Core] Stored \"") + kSessionCountKey + "\" is " + std::to_string(count) +
                 ", not a session count; counting from 0");
  return 0;
}
void KilnCore::SetSessionCount(int count) { engine().store().setInt(kSessionCountKey, count); }
float KilnCore::SavedSessionTime() const {
  const float seconds = engine().store().getFloat(kSessionTimeKey, 0);
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  // Carried on, a NaN would reach every later report.
  dw::logWarning(std::string("[Kiln][Core] Stored \"") + kSessionTimeKey + "\" is " + std::to_string(seconds) +
                 ", not a play time; counting from 0");
  return 0;
}
void KilnCore::SavedSessionTime(float seconds) { engine().store().setFloat(kSessionTimeKey, seconds); }

// The start time is reset on resume, so this covers only the span since waking or the last resume.
float KilnCore::CurrentSessionTime() const {
  return std::chrono::duration<float>(Clock().nowLocal() - _sessionStartTime).count();
}

// Runs after awake has saved the new count and the first login, so sessionCount includes this
// launch, while sessionTime is the total saved by earlier spans.
void KilnCore::ReportSessionStart() {
  AnalyticsManager().LogEvent(
      "NewSession", makeParams({{"sessionCount", int64_t(SessionCount())}, {"sessionTime", double(SavedSessionTime())}}));
  const int day = LoginDay();
  dw::logInfo("[Kiln][Core] Login at d" + std::to_string(day));
  for (int reportDay : retentionDaysToReport) {
    // Days outside the list report nothing: a login on day 2 sends no event, and the first one on
    // day 3 sends retention_3, once.
    if (reportDay != day || engine().store().hasKey(retentionKey(day))) continue;
    dw::logInfo("[Kiln][Core] Reporting d" + std::to_string(day) + " retention");
    AnalyticsManager().LogEvent("retention_" + std::to_string(day));
    engine().store().setInt(retentionKey(day), 1);
  }
}

// A missing, unparsable or out-of-range first login gives day 0.
int KilnCore::LoginDay() {
  const std::string stored = engine().store().getString(kFirstLoginKey, "");
  const auto encoded = parseInt64(stored);
  if (!encoded) {
    dw::logInfo("[Kiln][Core] Can not parse the first login date: " + stored);
    return 0;
  }
  const auto firstLogin = decodeDate(*encoded);
  if (!firstLogin) {
    dw::logWarning(std::string("[Kiln][Core] Stored \"") + kFirstLoginKey + "\" is " + stored +
                   ", outside the dates a clock can hold; counting the first login as today");
    return 0;
  }
  // Both times are floored to UTC midnight, so calendar days count rather than 24-hour spans: a
  // first login at 23:50 and a return at 00:10 give day 1.
  const auto firstDay = std::chrono::floor<std::chrono::days>(*firstLogin);
  const auto today = std::chrono::floor<std::chrono::days>(Clock().nowUtc());
  return int((today - firstDay).count());
}

void KilnCore::ReportSessionTime(const char* eventId) {
  const float span = CurrentSessionTime();
  // Saved before the event is built, so its time includes this span: 100 seconds saved and 40
  // played send sessionTime 40 and time 140.
  SavedSessionTime(SavedSessionTime() + span);
  AnalyticsManager().LogEvent(eventId, makeParams({{"sessionCount", int64_t(SessionCount())},
                                                   {"sessionTime", double(span)},
                                                   {"time", double(SavedSessionTime())}}));
}

void KilnCore::onApplicationFocus(bool focused) {
  if (_duplicate) return;
  if (focused) CheckConnection();
}

void KilnCore::onApplicationPause(bool paused) {
  if (_duplicate) return;
  if (paused) {
    ReportSessionTime("SessionTime");
  } else {
    // Begins a new span, because the one before the pause is already in the saved total; time
    // spent paused is left out.
    _sessionStartTime = Clock().nowLocal();
    CheckConnection();
  }
}

void KilnCore::onApplicationQuit() {
  if (_duplicate) return;
  ReportSessionTime("SessionTimeQuit");
}

// --- connectivity ---

void KilnCore::onEnable() {
  // A component can be enabled more than once; the flag keeps it to a single check routine.
  if (_duplicate || _connectionCheckStarted) return;
  _connectionCheckStarted = true;
  startRoutine(ConnectionCheckRoutine());
}

void KilnCore::CheckConnection() {
  const dw::ReachabilityState now = engine().service<dw::Reachability>().current();
  if (now == _reachability) return;
  dw::logInfo(std::string("[INTERNET] Network reachability changed from ") + dw::reachabilityName(_reachability) +
              " to " + dw::reachabilityName(now));
  // Updated before the event, so a listener that calls Reachability() sees the new state.
  _reachability = now;
  NetworkReachabilityChanged.invoke(now);
}

dw::Routine KilnCore::ConnectionCheckRoutine() {
  // Starts from an assumed local network, so the first check raises the event only if the device
  // reports something else.
  _reachability = dw::ReachabilityState::ReachableViaLocalAreaNetwork;
  CheckConnection();
  dw::logInfo(std::string("[INTERNET] Network reachability: ") + dw::reachabilityName(_reachability));
  while (true) {
    // Waits in real time, so pausing or scaling the game clock does not stretch the interval.
    co_await dw::waitRealSeconds(kReachabilityInterval);
    CheckConnection();
  }
}

DW_REGISTER_COMPONENT(KilnCore);

}  // namespace kiln
