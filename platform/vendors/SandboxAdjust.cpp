/*
 * Plays the Adjust service inside the sandbox. Calls are recorded through `services_`, with a
 * reason when they are rejected. An accepted `start` sets `started_` at once, then after the
 * configured delay sets `enabled_` and reports a session result followed by an attribution, both
 * taken from the sandbox settings.
 */
#include "platform/vendors/SandboxAdjust.h"

#include "platform/vendors/VendorServices.h"

namespace dw {

namespace {
// A missing key and an empty value both become null, matching how `AdjustAttribution` marks
// missing fields.
std::optional<std::string> field(const std::map<std::string, std::string>& result, const char* key) {
  auto it = result.find(key);
  return it == result.end() || it->second.empty() ? std::nullopt : std::optional(it->second);
}
}  // namespace

void SandboxAdjust::start(const AdjustConfig& config) {
  // The token is checked first, so a second start with an empty token is recorded as "empty app
  // token", not "already started".
  const std::string rejected = config.appToken.empty() ? "empty app token"
                               : started_              ? "already started"
                                                       : "";
  // Recorded before the early return, so rejected starts show up too. The token is masked, and of
  // the application secret only its presence is noted.
  services_.record("Adjust", "start",
                   {{"appToken", maskSecret(config.appToken)},
                    {"environment", enumName(config.environment, "Unknown")},
                    {"allowSuppressLogLevel", config.allowSuppressLogLevel},
                    {"appSecret", config.secretId.has_value()},
                    {"logLevel", config.logLevel},
                    {"sceneObjectName", config.sceneObjectName}},
                   rejected);
  if (!rejected.empty()) return;
  // Set before the delayed part runs, so a second start during the delay is already rejected.
  started_ = true;
  const SandboxConfig::Attribution& settings = services_.config().attribution;
  // `config` and `settings` are captured as copies, because the caller's config may be gone when
  // the delay ends; it also fixes the outcome at the moment of the start.
  services_.deliver(settings.startDelay, [this, config, settings] {
    // Set ahead of the callbacks and whatever the session result, so a failed session still leaves
    // the service enabled.
    enabled_ = true;
    AdjustSessionResult session{settings.sessionSucceeds ? "Session tracked" : "Session failed", "",
                                "sandbox-adid"};
    services_.record("Adjust", settings.sessionSucceeds ? "sessionSuccess" : "sessionFailure",
                     {{"message", session.message}});
    // At most one of the two session callbacks runs, and either may be unset.
    if (settings.sessionSucceeds && config.sessionSuccess) config.sessionSuccess(session);
    if (!settings.sessionSucceeds && config.sessionFailure) config.sessionFailure(session);
    AdjustAttribution attribution;
    // The attribution follows a failed session as well. Its `adid` comes from the settings and can
    // differ from the fixed one in the session result.
    attribution.trackerToken = field(settings.result, "trackerToken");
    attribution.trackerName = field(settings.result, "trackerName");
    attribution.network = field(settings.result, "network");
    attribution.campaign = field(settings.result, "campaign");
    attribution.adgroup = field(settings.result, "adgroup");
    attribution.creative = field(settings.result, "creative");
    attribution.clickLabel = field(settings.result, "clickLabel");
    attribution.adid = field(settings.result, "adid");
    attribution.costType = field(settings.result, "costType");
    attribution.costCurrency = field(settings.result, "costCurrency");
    // Recorded even when no callback is set; a null tracker name is written as an empty string.
    services_.record("Adjust", "attributionChanged", {{"trackerName", attribution.trackerName.value_or("")}});
    if (config.attributionChanged) config.attributionChanged(attribution);
  });
}

// Tests `started_`, not `enabled_`, so consent given during the start delay is accepted.
void SandboxAdjust::trackMeasurementConsent(bool consent) {
  services_.record("Adjust", "trackMeasurementConsent", {{"consent", consent}},
                   started_ ? "" : "not started");
}

void SandboxAdjust::trackEvent(const std::string& eventToken) {
  services_.record("Adjust", "trackEvent", {{"eventToken", maskSecret(eventToken)}},
                   eventToken.empty() ? "empty event token" : "");
}

// The first failing check gives the reason: before the start, a report with an empty source is
// recorded as "not started".
void SandboxAdjust::trackAdRevenue(const AdjustAdRevenue& r) {
  std::string rejected;
  if (!started_) rejected = "not started";
  else if (r.source.empty()) rejected = "empty source";
  else if (r.currency.empty()) rejected = "empty currency";
  services_.record("Adjust", "trackAdRevenue",
                   {{"source", r.source},
                    {"revenue", r.revenue},
                    {"currency", r.currency},
                    {"network", r.adRevenueNetwork},
                    {"adUnit", maskSecret(r.adRevenueUnit)},
                    {"placement", r.adRevenuePlacement}},
                   rejected);
}

}  // namespace dw
