#include "platform/vendors/SandboxFirebaseRemoteConfig.h"

#include <cctype>
#include <charconv>
#include <set>
#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/system/SystemClock.h"
#include "platform/vendors/VendorServices.h"

namespace dw {

namespace {
constexpr const char* kFirebaseRemoteConfigService = "FirebaseRemoteConfig";
constexpr const char* kFetchedKey = "vendor-firebase-rc-fetched";
constexpr const char* kActiveKey = "vendor-firebase-rc-active";
constexpr const char* kLastFetchKey = "vendor-firebase-rc-last-fetch";

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Matches without regard to case, so "Yes" and "ON" are true. A Static value, meaning the key was
// found nowhere, and empty text both read as false; other text such as "2" throws
// std::invalid_argument.
bool RemoteValue::booleanValue() const {
  if (source_ == RemoteValueSource::Static) return false;
  const std::string t = lower(text_);
  if (t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on") return true;
  if (t == "0" || t == "false" || t == "f" || t == "no" || t == "n" || t == "off" || t.empty()) return false;
  throw std::invalid_argument("'" + text_ + "' is not a boolean");
}

// The whole text must parse: "1.5" gives 1.5, while "1.5x" stops before the end and throws, as do
// empty text and out-of-range numbers.
double RemoteValue::doubleValue() const {
  if (source_ == RemoteValueSource::Static) return 0;
  double v = 0;
  const char* end = text_.data() + text_.size();
  auto [ptr, ec] = std::from_chars(text_.data(), end, v);
  if (ec != std::errc() || ptr != end || text_.empty()) throw std::invalid_argument("'" + text_ + "' is not a number");
  return v;
}

// "42" gives 42, but "42.0" throws because parsing stops at the point.
int64_t RemoteValue::longValue() const {
  if (source_ == RemoteValueSource::Static) return 0;
  int64_t v = 0;
  const char* end = text_.data() + text_.size();
  auto [ptr, ec] = std::from_chars(text_.data(), end, v);
  if (ec != std::errc() || ptr != end || text_.empty()) throw std::invalid_argument("'" + text_ + "' is not an integer");
  return v;
}

std::map<std::string, std::string> SandboxFirebaseRemoteConfig::storedValues(const char* key) const {
  std::map<std::string, std::string> out;
  // Parsing without exceptions yields a non-object for damaged text, so the result is then an
  // empty map.
  const Json j = Json::parse(services_.engine().store().getString(key, "{}"), nullptr, false);
  if (j.is_object())
    for (auto& [k, v] : j.items())
      if (v.is_string()) out[k] = v.get<std::string>();
  return out;
}

void SandboxFirebaseRemoteConfig::storeValues(const char* key, const std::map<std::string, std::string>& values) {
  services_.engine().store().setString(key, Json(values).dump());
}

void SandboxFirebaseRemoteConfig::setConfigSettings(int64_t fetchTimeoutMs, int64_t minimumFetchIntervalMs, Done done) {
  fetchTimeoutMs_ = fetchTimeoutMs;
  services_.record(kFirebaseRemoteConfigService, "setConfigSettings",
                   {{"fetchTimeoutMs", fetchTimeoutMs}, {"minimumFetchIntervalMs", minimumFetchIntervalMs}});
  services_.deliver(0, [done = std::move(done)] { done({true, ""}); });
}

void SandboxFirebaseRemoteConfig::setDefaults(const std::map<std::string, std::string>& defaults, Done done) {
  defaults_ = defaults;
  services_.record(kFirebaseRemoteConfigService, "setDefaults", {{"defaults", Json(defaults)}});
  services_.deliver(0, [done = std::move(done)] { done({true, ""}); });
}

// The cache expiration handed to a fetch is the interval the throttle applies to it.
void SandboxFirebaseRemoteConfig::fetch(std::chrono::seconds cacheExpiration, Done done) {
  using namespace std::chrono;
  const auto& cfg = services_.config().remoteConfig;
  const SystemClock& clock = services_.engine().service<SystemClock>();
  const int64_t now = duration_cast<seconds>(clock.nowUtc().time_since_epoch()).count();
  Json args{{"cacheExpirationSeconds", cacheExpiration.count()}};

  const std::string last = services_.engine().store().getString(kLastFetchKey, "");
  int64_t lastFetch = 0;
  const auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), lastFetch);
  // Seconds since 1970 up to the clock's end (2262); anything else was not written by a fetch.
  constexpr int64_t kLatest = duration_cast<seconds>(SystemClock::TimePoint::max().time_since_epoch()).count();
  const bool readable = !last.empty() && ec == std::errc() && end == last.data() + last.size() && lastFetch >= 0 &&
                        lastFetch <= kLatest - cacheExpiration.count();
  if (!last.empty() && !readable)
    logWarning(std::string("Firebase Remote Config sandbox: stored \"") + kLastFetchKey + "\" is '" + last +
               "', not a fetch time; fetching as if never fetched");
  if (readable) {
    const int64_t throttleEnd = lastFetch + cacheExpiration.count();
    if (now < throttleEnd) {
      // Inside the interval the service keeps what it fetched before.
      const std::string until = formatUtcTimestamp(SystemClock::TimePoint(seconds(throttleEnd)));
      services_.record(kFirebaseRemoteConfigService, "fetch", args, "throttled until " + until);
      services_.deliver(0, [done = std::move(done), until] { done({false, "Fetch throttled until " + until}); });
      return;
    }
  }
  const double latency = cfg.fetchLatency;
  if (cfg.fetchFails || latency * 1000 > double(fetchTimeoutMs_)) {
    const std::string why = cfg.fetchFails ? "Fetch failed: the server could not be reached" : "Fetch timed out";
    services_.record(kFirebaseRemoteConfigService, "fetch", args, why);
    services_.deliver(std::min(latency, fetchTimeoutMs_ / 1000.0), [done = std::move(done), why] { done({false, why}); });
    return;
  }
  services_.record(kFirebaseRemoteConfigService, "fetch", args);
  services_.deliver(latency, [this, done = std::move(done), values = cfg.values] {
    using namespace std::chrono;
    const SystemClock& clock = services_.engine().service<SystemClock>();
    const int64_t at = duration_cast<seconds>(clock.nowUtc().time_since_epoch()).count();
    storeValues(kFetchedKey, values);
    services_.engine().store().setString(kLastFetchKey, std::to_string(at));
    done({true, ""});
  });
}

void SandboxFirebaseRemoteConfig::activate(Done done) {
  const bool fails = services_.config().remoteConfig.activateFails;
  services_.record(kFirebaseRemoteConfigService, "activate", Json::object(), fails ? "activation failed" : "");
  services_.deliver(0, [this, fails, done = std::move(done)] {
    if (fails) {
      done({false, "Activation failed"});
      return;
    }
    storeValues(kActiveKey, storedValues(kFetchedKey));
    done({true, ""});
  });
}

std::vector<std::string> SandboxFirebaseRemoteConfig::keys() {
  std::set<std::string> all;
  for (auto& [k, v] : defaults_) all.insert(k);
  for (auto& [k, v] : storedValues(kActiveKey)) all.insert(k);
  services_.record(kFirebaseRemoteConfigService, "keys", Json::object());
  return {all.begin(), all.end()};
}

RemoteValue SandboxFirebaseRemoteConfig::getValue(const std::string& key) {
  services_.record(kFirebaseRemoteConfigService, "getValue", {{"key", key}});
  const auto active = storedValues(kActiveKey);
  if (auto it = active.find(key); it != active.end()) return {it->second, RemoteValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, RemoteValueSource::Default};
  return {"", RemoteValueSource::Static};
}

}  // namespace dw
