#include "platform/vendors/SandboxFirebaseAnalytics.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/vendors/VendorServices.h"

namespace dw {

namespace {
constexpr const char* kFirebaseAnalyticsService = "FirebaseAnalytics";
constexpr std::array<const char*, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};
constexpr std::array<const char*, 31> kReservedEvents = {
    "ad_activeview", "ad_click", "ad_exposure", "ad_query", "ad_reward", "adunit_exposure", "app_clear_data",
    "app_exception", "app_remove", "app_store_refund", "app_store_subscription_cancel",
    "app_store_subscription_convert", "app_store_subscription_renew", "app_update", "app_upgrade",
    "dynamic_link_app_open", "dynamic_link_app_update", "dynamic_link_first_open", "error", "firebase_campaign",
    "first_open", "first_visit", "in_app_purchase", "notification_dismiss", "notification_foreground",
    "notification_open", "notification_receive", "os_update", "session_start", "session_start_with_rollout",
    "user_engagement"};
constexpr std::array<const char*, 5> kReservedUserProperties = {
    "first_open_time", "first_visit_time", "last_deep_link_referrer", "user_id", "first_open_after_install"};

// Letters, digits and '_', starting with a letter, 1..maxLength characters.
bool validName(const std::string& name, size_t maxLength) {
  // The casts to unsigned char matter: a negative char, such as a byte of UTF-8 text, is not a
  // valid argument for the cctype functions.
  if (name.empty() || name.size() > maxLength || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}
bool reservedPrefix(const std::string& name) {
  // With start position 0, rfind can match only at the beginning, so this tests for a prefix:
  // "ga_level" is caught, "game" and "mega_level" are not.
  return std::any_of(kReservedPrefixes.begin(), kReservedPrefixes.end(),
                     [&](const char* p) { return name.rfind(p, 0) == 0; });
}
template <size_t N>
bool listed(const std::array<const char*, N>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const char* n) { return name == n; });
}
Json valueJson(const FirebaseParameter& p) {
  return std::visit([](const auto& v) { return Json(v); }, p.value);
}
}  // namespace

// Returns 0 for an acceptable name, otherwise the code that logEvent journals. The form is checked
// first, so a name that is both too long and reserved gives 2, not 13. At the limit, names already
// logged still pass and only new ones give 8.
int SandboxFirebaseAnalytics::checkEventName(const std::string& name) const {
  if (!validName(name, 40)) return 2;
  if (reservedPrefix(name) || listed(kReservedEvents, name)) return 13;
  if (!eventNames_.count(name) && eventNames_.size() >= kMaxEventNames) return 8;
  return 0;
}

void SandboxFirebaseAnalytics::errorEvent(int code, const std::string& about) {
  services_.record(kFirebaseAnalyticsService, "errorEvent", {{"name", "error"}, {"firebase_error", code}, {"firebase_error_value", about}});
}

void SandboxFirebaseAnalytics::logEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) {
  Json args{{"name", name}, {"parameters", Json::object()}};
  if (const int code = checkEventName(name)) {
    for (auto& p : parameters) args["parameters"][p.name] = valueJson(p);
    services_.record(kFirebaseAnalyticsService, "logEvent", args, "event dropped, error code " + std::to_string(code));
    errorEvent(code, name);
    return;
  }
  eventNames_.insert(name);
  Json dropped = Json::array();
  int errorCode = 0;
  size_t kept = 0;
  for (auto& p : parameters) {
    const auto* text = std::get_if<std::string>(&p.value);
    if (kept >= kMaxParameters) {
      dropped.push_back({{"name", p.name}, {"why", "more than 25 parameters"}});
      errorCode = 5;
    } else if (!validName(p.name, 40) || reservedPrefix(p.name)) {
      dropped.push_back({{"name", p.name}, {"why", "invalid parameter name"}});
      errorCode = 3;
    } else if (text && text->size() > 100) {
      dropped.push_back({{"name", p.name}, {"why", "string value longer than 100 characters"}});
      errorCode = 4;
    } else {
      args["parameters"][p.name] = valueJson(p);
      ++kept;
    }
  }
  if (!dropped.empty()) args["droppedParameters"] = dropped;
  services_.record(kFirebaseAnalyticsService, "logEvent", args);
  if (errorCode) errorEvent(errorCode, name);
}

void SandboxFirebaseAnalytics::logEvent(const std::string& name) { logEvent(name, {}); }

void SandboxFirebaseAnalytics::setUserProperty(const std::string& name, const std::string& value) {
  std::string rejected;
  if (!validName(name, 24) || reservedPrefix(name) || listed(kReservedUserProperties, name))
    rejected = "invalid or reserved user property name";
  else if (value.size() > 36)
    rejected = "value longer than 36 characters";
  else if (!userProperties_.count(name) && userProperties_.size() >= kMaxUserProperties)
    rejected = "more than 25 user properties";
  if (rejected.empty()) userProperties_.insert(name);
  services_.record(kFirebaseAnalyticsService, "setUserProperty", {{"name", name}, {"value", value}}, rejected);
}

void SandboxFirebaseAnalytics::setUserId(const std::string& id) {
  services_.record(kFirebaseAnalyticsService, "setUserId", {{"id", id}}, id.size() > 256 ? "user id longer than 256 characters" : "");
}

}  // namespace dw
