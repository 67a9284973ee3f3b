#pragma once
// Base of the advert providers: one mediation service behind the advert manager.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "sdk/core/IAdManager.h"

namespace kiln {

/// An advert provider component; the manager drives the first one in "AdProviders".
class BaseAdProvider : public dw::Component {
public:
  /// Raised once the provider can load and show adverts.
  dw::Event<> Initialized;
  dw::Event<bool> RewardedVideoAvailabilityChanged;
  dw::Event<> RewardedVideoOpened;
  /// True only when the video granted its reward.
  dw::Event<bool> RewardedVideoClosed;
  dw::Event<std::string> RewardedVideoRewarded;
  dw::Event<std::string> RewardedVideoClicked;
  dw::Event<> InterstitialReady;
  dw::Event<> InterstitialLoadFailed;
  dw::Event<> InterstitialOpened;
  dw::Event<bool> InterstitialClosed;
  dw::Event<> InterstitialClicked;
  dw::Event<> BannerLoaded;
  dw::Event<> BannerLoadFailed;
  dw::Event<> BannerClicked;
  dw::Event<> BannerLeftApplication;
  dw::Event<bool> BannerVisibilityChanged;
  dw::Event<ImpressionData> ImpressionSuccess;

  virtual void DestroyBanner() = 0;
  /// Loads the provider's settings asset once, logging an error when it is missing; the manager calls it
  /// at its own start, so a missing asset shows before consent and the provider's start.
  virtual void LoadConfiguration() = 0;
  virtual void Initialize() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual bool IsRewardedAvailable() = 0;
  virtual void LoadBanner(const std::string& placement, float refreshInterval) = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial(const std::string& placement, InterstitialVideoResult callback) = 0;
  virtual void ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) = 0;
  virtual void ToggleBanner(bool show) = 0;
};

}  // namespace kiln
