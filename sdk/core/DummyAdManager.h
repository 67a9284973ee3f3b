#pragma once
// Stand-in advert manager for builds without the advert module.

#include "sdk/core/IAdManager.h"

namespace kiln {

/// Reports every advert as shown and completed at once.
class DummyAdManager : public IAdManager {
public:
  void Initialize() override;
  bool IsInitalized() const override { return false; }
  bool IsRewardedAvailable() override { return true; }
  bool IsInterstitialAvailable() override { return true; }
  bool NoAdsEnabled() override { return false; }
  void ShowInterstitial(const std::string& placement, InterstitialVideoResult callback) override;
  void ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) override;
};

}  // namespace kiln
