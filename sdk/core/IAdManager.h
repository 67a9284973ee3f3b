#pragma once
// The advert manager's interface as the game and the core see it.

#include <functional>
#include <string>

#include "sdk/core/IManager.h"

namespace kiln {

/// One paid advert impression.
struct ImpressionData {
  enum class Source { AppLovinMAX, IronSource };
  Source source = Source::AppLovinMAX;
  std::string adFormat;
  std::string adUnitId;
  std::string networkName;
  std::string placement;
  double revenue = 0;
  std::string currency = "USD";
};

/// Result of a rewarded video: true only when it granted its reward.
using RewardedVideoResult = std::function<void(bool)>;
/// Result of an interstitial: true when it was shown and closed.
using InterstitialVideoResult = std::function<void(bool)>;

/// Rewarded, interstitial and banner adverts.
class IAdManager : public IManager {
public:
  dw::Event<bool> InterstitialClosed;
  dw::Event<ImpressionData> ImpressionSuccess;
  dw::Event<std::string> RewardedVideoRewarded;
  dw::Event<bool> RewardedVideoClosed;

  virtual bool IsRewardedAvailable() = 0;
  virtual void ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual void ShowInterstitial(const std::string& placement, InterstitialVideoResult callback) = 0;
  virtual bool NoAdsEnabled() = 0;
};

}  // namespace kiln
