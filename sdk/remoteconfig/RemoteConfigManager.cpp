/*
 * Serves configuration values by key from three layers: the value fetched from Firebase, then the
 * local typed table, then the caller's default. Initialize builds the table and the text defaults,
 * which InitStep hands to Firebase before it starts a fetch. The rest of start-up runs in
 * callbacks: OnFetched stores the fetch time and activates the values, and Finish then announces
 * the module as ready. The getters share _mode, _firKeys and _localVariables with that chain, so
 * their answers change once activation succeeds.
 */
#include "sdk/remoteconfig/RemoteConfigManager.h"

#include <chrono>
#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/system/SystemClock.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"
#include "sdk/core/KilnDate.h"

namespace kiln {

namespace {
constexpr const char* kLastFetchKey = "kiln-last-config-fetch";

// A null configuration counts as not sandbox, so the production fetch interval applies.
bool sandbox() {
  const KilnAppConfiguration* config = KilnCore::Configuration();
  return config && config->GetEnvironment() == Environment::Sandbox;
}
}  // namespace

// Loads the asset and turns each entry into a typed variable. When the asset does not load, the
// mode becomes DefaultParameter, in which Local finds nothing and the getters return the caller's
// default.
void RemoteConfigManager::Initialize() {
  _mode = RemoteConfigMode::Local;
  _isInitialized = false;
  _remoteConfiguration = dw::Resources::load<RemoteConfiguration>(_configurationPath);
  if (!_remoteConfiguration) {
    dw::logError(
        "[KILN][REMOTE] No remote configuration is found in the project. Please create one under the path "
        "\"Resources/KilnConfigs\" with the default name.");
    _mode = RemoteConfigMode::DefaultParameter;
    return;
  }
  // Without clearing, a second Initialize would find each key already present and reject it as
  // repeated.
  _localVariables.clear();
  _defaults.clear();
  for (const RemoteVariable& v : _remoteConfiguration->Variables) {
    try {
      // The asset carries only the text and the declared type, so the typed field has to be filled
      // by this constructor: an Int entry with the text "12" gets IntegerValue 12. Text that does
      // not fit the type throws, and only that entry is skipped.
      RemoteVariable parsed(v.Key, v.StringValue, v.UpdateOnRefresh, v.Type);
      // The first entry with a key wins. A later one takes the same path as an unparsable value:
      // it is logged and left out of both maps.
      if (_localVariables.count(v.Key)) throw std::invalid_argument("repeated key");
      _localVariables.emplace(v.Key, std::move(parsed));
      // Reached only by accepted entries, so Firebase is never given a default that the local
      // table refused.
      _defaults[v.Key] = v.StringValue;
    } catch (const std::invalid_argument&) {
      dw::logError("[KILN][REMOTE] Could not parse '" + v.Key + "' value into " + dw::enumName(v.Type, "String") +
                   ". Value: '" + v.StringValue + "'");
    }
  }
  dw::logInfo("[KILN][REMOTE] Setting default values.");
}

// With no Firebase instance the module finishes at once on local values. Otherwise this returns
// with the fetch pending, and Finish runs from the activation callback.
void RemoteConfigManager::InitStep() {
  _firInstance = engine().service<dw::VendorServices>().firebaseRemoteConfig();
  if (!_firInstance) dw::logWarning("[KILN][REMOTE] No Firebase configuration found in project. Can't start Firebase.");
  dw::logInfo("[KILN][REMOTE] Fetching remote tasks.");
  if (!_firInstance) {
    _mode = RemoteConfigMode::Local;
    Finish();
    return;
  }
  const bool isSandbox = sandbox();
  _firInstance->setConfigSettings(kFetchTimeoutMs, isSandbox ? 0 : kProductionFetchIntervalMs,
                                  [](const dw::TaskResult&) { dw::logInfo("[KILN][REMOTE] New configs are set."); });
  _firInstance->setDefaults(_defaults,
                            [](const dw::TaskResult&) { dw::logInfo("[KILN][REMOTE] Defaults are set."); });
  // The settings above take milliseconds and fetch takes seconds: 1,800,000 ms becomes 1800 s, or
  // half an hour. In the sandbox both are 0.
  const std::chrono::seconds cacheExpiration(isSandbox ? 0 : kProductionFetchIntervalMs / 1000);
  _firInstance->fetch(cacheExpiration, [self = dw::Ref<RemoteConfigManager>(this)](const dw::TaskResult& fetch) {
    if (self) self->OnFetched(fetch);
  });
}

// Activation is requested even after a failed fetch, because values from an earlier fetch may
// still be waiting. The stored time moves only on success, so it keeps naming the last good fetch.
void RemoteConfigManager::OnFetched(const dw::TaskResult& fetch) {
  // Read before this fetch's time replaces it.
  const std::optional<int64_t> lastFetch = parseInt64(engine().store().getString(kLastFetchKey, ""));
  if (fetch.completed) {
    const auto now = engine().service<dw::SystemClock>().nowUtc();
    engine().store().setString(kLastFetchKey, std::to_string(encodeLocal(now)));
  } else {
    dw::logError("[KILN][REMOTE] Fetch task faulted with: " + fetch.error);
  }
  // The previous time travels in the capture, since the store may already hold the new one by now.
  _firInstance->activate([self = dw::Ref<RemoteConfigManager>(this), fetched = fetch.completed,
                          lastFetch](const dw::TaskResult& activation) {
    if (!self) return;
    // Only a completed activation switches the getters to remote values. If both steps failed,
    // nothing more is logged here, as the fetch error already was. Finish runs in each case, so a
    // failure does not hold up initialization.
    if (activation.completed) {
      self->_mode = RemoteConfigMode::Remote;
      // Must come before OnFetchSuccess, whose GetString calls see remote values only when the
      // mode is Remote and _firKeys is filled.
      self->FillKeys();
      if (fetched) self->OnFetchSuccess(lastFetch);
      else dw::logInfo("[KILN][REMOTE] Failed to fetch new configs, but activated the most up to date values");
    } else if (fetched) {
      dw::logError("[KILN][REMOTE] Activate task faulted with: " + activation.error);
    }
    self->Finish();
  });
}

// Takes a snapshot of the key names. A getter whose key is not in it falls back to the local
// table.
void RemoteConfigManager::FillKeys() {
  const auto keys = _firInstance->keys();
  _firKeys = std::set<std::string>(keys.begin(), keys.end());
}

void RemoteConfigManager::OnFetchSuccess(std::optional<int64_t> lastFetch) {
  dw::FirebaseAnalytics& analytics = engine().service<dw::VendorServices>().firebaseAnalytics();
  // A missing time and one that decodeDate rejects both end up empty here and are reported as
  // "never".
  const auto lastFetchTime = lastFetch ? decodeDate(*lastFetch) : std::nullopt;
  if (lastFetch && !lastFetchTime)
    dw::logWarning(std::string("[KILN][REMOTE] Stored \"") + kLastFetchKey + "\" is " + std::to_string(*lastFetch) +
                   ", outside the dates a clock can hold; reporting it as never");
  if (lastFetchTime) {
    const auto now = engine().service<dw::SystemClock>().nowUtc();
    // In seconds first: nanoseconds between two far-apart instants would overflow.
    using std::chrono::seconds;
    const seconds since = std::chrono::floor<seconds>(now) - std::chrono::floor<seconds>(*lastFetchTime);
    // The cast drops the part day: 25 hours are 90,000 s and give 1, while 23 hours give 0.
    const auto days = std::chrono::duration_cast<std::chrono::days>(since).count();
    analytics.setUserProperty("last_rc_fetch", std::to_string(days));
    dw::logInfo("[KILN][REMOTE] Set Firebase user property for Remote Config Fetch with: " + std::to_string(days));
  } else {
    analytics.setUserProperty("last_rc_fetch", "never");
    dw::logInfo("[KILN][REMOTE] Set Firebase user property for Remote Config Fetch with: never");
  }
  const std::string name = GetString("FIRName", "");
  const std::string variant = GetString("FIRVariant", "");
  // An empty name means there is no experiment to report.
  if (name.empty()) return;
  analytics.setUserProperty("exp_name", name);
  analytics.setUserProperty("exp_variant", variant);
  // The stored flag is per experiment name, so the event is logged once for each name, while the
  // user properties above are set after each successful fetch. A new variant under the same name
  // does not log it again.
  const std::string seenKey = "fir-exp-" + name;
  if (engine().store().hasKey(seenKey)) return;
  engine().store().setInt(seenKey, 1);
  KilnCore::AnalyticsManager().LogEvent("included_in_test",
                                        makeParams({{"testName", name}, {"variantName", variant}}), 0);
}

void RemoteConfigManager::Finish() {
  // Set before the event, so that a listener asking IsInitalized gets true.
  _isInitialized = true;
  Initialized.invoke();
  FinalizeInit();
}

// --- getters ---

const RemoteVariable* RemoteConfigManager::Local(const std::string& key, RemoteVariableType type) const {
  if (_mode == RemoteConfigMode::DefaultParameter) return nullptr;
  auto it = _localVariables.find(key);
  // The type must match exactly: an Int variable asked for through GetFloat gives null, and so the
  // caller's default.
  return it != _localVariables.end() && it->second.Type == type ? &it->second : nullptr;
}

template <class T, class Read>
T RemoteConfigManager::Remote(const std::string& key, T defaultValue, const char* typeName, Read read) {
  try {
    return read(_firInstance->getValue(key));
  } catch (const std::exception&) {
    dw::logWarning("[KILN][REMOTE]" + key + " can not be parsed into '" + typeName + "'. Returning the default value.");
    return defaultValue;
  }
}

// The pattern of all four getters: remote value, local variable, then default. A remote value that
// fails to convert returns the caller's default directly and does not try the local table.
float RemoteConfigManager::GetFloat(const std::string& key, float defaultValue) {
  if (_mode == RemoteConfigMode::Remote && _firKeys && _firKeys->count(key))
    return Remote(key, defaultValue, "float", [](const dw::RemoteValue& v) { return float(v.doubleValue()); });
  const RemoteVariable* local = Local(key, RemoteVariableType::Float);
  return local ? local->FloatValue : defaultValue;
}

int RemoteConfigManager::GetInt(const std::string& key, int defaultValue) {
  if (_mode == RemoteConfigMode::Remote && _firKeys && _firKeys->count(key))
    return Remote(key, defaultValue, "int", [](const dw::RemoteValue& v) { return int(int32_t(v.longValue())); });
  const RemoteVariable* local = Local(key, RemoteVariableType::Int);
  return local ? local->IntegerValue : defaultValue;
}

bool RemoteConfigManager::GetBool(const std::string& key, bool defaultValue) {
  if (_mode == RemoteConfigMode::Remote && _firKeys && _firKeys->count(key))
    return Remote(key, defaultValue, "bool", [](const dw::RemoteValue& v) { return v.booleanValue(); });
  const RemoteVariable* local = Local(key, RemoteVariableType::Bool);
  return local ? local->BooleanValue : defaultValue;
}

std::string RemoteConfigManager::GetString(const std::string& key, const std::string& defaultValue) {
  if (_mode == RemoteConfigMode::Remote && _firKeys && _firKeys->count(key))
    return Remote(key, defaultValue, "string", [](const dw::RemoteValue& v) { return v.stringValue(); });
  const RemoteVariable* local = Local(key, RemoteVariableType::String);
  return local ? local->StringValue : defaultValue;
}

// Looks at presence alone, whatever the mode or the variable's type.
bool RemoteConfigManager::HasKey(const std::string& key) const {
  return _localVariables.count(key) || (_firKeys && _firKeys->count(key));
}

DW_REGISTER_COMPONENT(RemoteConfigManager);

}  // namespace kiln
