#pragma once
// The advert manager's interface as the game and the core see it.

#include <functional>
#include <string>

#include "platform/core/Codec.h"
#include "sdk/core/IManager.h"

namespace kiln {

/// The mediation service that paid for an impression.
enum class AdRevenueSource { IronSource = 0, AppLovinMAX = 1 };
DW_ENUM_NAMES(AdRevenueSource, "IronSource", "AppLovinMAX");

/// One paid advert impression.
struct ImpressionData {
  AdRevenueSource source = AdRevenueSource::AppLovinMAX;
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string adunit;
  std::string placement;
};

/// Result of a rewarded video: true only when it granted its reward.
using RewardedVideoResult = std::function<void(bool)>;
/// Result of an interstitial: true when it was shown and closed.
using InterstitialVideoResult = std::function<void(bool)>;

/// Rewarded, interstitial and banner adverts.
class IAdManager : public IManager {
public:
  /// Raised when an interstitial closes (true) or fails to show (false).
  dw::Event<bool> InterstitialClosed;
  /// Raised for every paid impression.
  dw::Event<ImpressionData> ImpressionSuccess;
  /// Raised with the placement when a rewarded video grants its reward.
  dw::Event<std::string> RewardedVideoRewarded;
  /// Raised when a rewarded video closes; true only when it granted its reward.
  dw::Event<bool> RewardedVideoClosed;

  virtual bool IsRewardedAvailable() = 0;
  virtual void ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual void ShowInterstitial(const std::string& placement, InterstitialVideoResult callback) = 0;
  virtual bool NoAdsEnabled() = 0;
};

}  // namespace kiln
