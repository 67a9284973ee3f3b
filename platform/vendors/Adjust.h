#pragma once
// The Adjust attribution service: start-up, privacy, attribution and session results, event and
// ad-revenue tracking.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Codec.h"

namespace dw {

enum class AdjustEnvironment { Sandbox, Production };
DW_ENUM_NAMES(AdjustEnvironment, "Sandbox", "Production");

/// The attribution the service reports; missing fields are null.
struct AdjustAttribution {
  std::optional<std::string> trackerToken, trackerName, network, campaign, adgroup, creative, clickLabel,
      adid, costType, costCurrency;
  std::optional<double> costAmount;
};

/// A session report of the service.
struct AdjustSessionResult {
  std::string message;
  std::string timestamp;
  std::string adid;
};

/// How the service starts. The callbacks are sent to the scene object named alongside them.
struct AdjustConfig {
  std::string appToken;
  AdjustEnvironment environment = AdjustEnvironment::Sandbox;
  bool allowSuppressLogLevel = false;
  /// The application secret and its id, when one is set.
  std::optional<int64_t> secretId;
  int64_t info1 = 0, info2 = 0, info3 = 0, info4 = 0;
  /// The log level's name.
  std::string logLevel = "Info";
  std::string sceneObjectName;
  std::function<void(const AdjustAttribution&)> attributionChanged;
  std::function<void(const AdjustSessionResult&)> sessionSuccess;
  std::function<void(const AdjustSessionResult&)> sessionFailure;

  void setAppSecret(int64_t id, int64_t part1, int64_t part2, int64_t part3, int64_t part4) {
    secretId = id;
    info1 = part1, info2 = part2, info3 = part3, info4 = part4;
  }
};

/// One paid advert impression.
struct AdjustAdRevenue {
  std::string source;
  double revenue = 0;
  std::string currency;
  std::string adRevenueNetwork;
  std::string adRevenueUnit;
  std::string adRevenuePlacement;
};

/// The Adjust service. Callbacks arrive on the main thread.
class Adjust {
public:
  virtual ~Adjust() = default;
  virtual void start(const AdjustConfig& config) = 0;
  virtual void trackMeasurementConsent(bool consent) = 0;
  /// True once the service runs.
  virtual bool isEnabled() = 0;
  /// Tracks an event built from its token alone.
  virtual void trackEvent(const std::string& eventToken) = 0;
  virtual void trackAdRevenue(const AdjustAdRevenue& adRevenue) = 0;
};

}  // namespace dw
