#pragma once
// The AppLovin MAX advert provider: loads each format with exponential back-off after failures,
// keeps the banner refreshed, and reports shows, clicks, failures and paid impressions.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "platform/vendors/AppLovinMax.h"
#include "sdk/ads/AdConfig.h"
#include "sdk/ads/BaseAdProvider.h"

namespace kiln {

/// Drives the AppLovin MAX mediation service with the configuration's Android ad units.
class ALAdProvider : public BaseAdProvider {
public:
  /// Resource path of the advert settings asset.
  std::string _configurationPath = "KilnConfigs/AdConfiguration";

  /// The back-off after `attempt` consecutive load failures: 2^min(6, attempt) seconds.
  static double RetryDelay(int attempt);

  const std::string& BannerAdUnit() const;
  const std::string& InterstitialAdUnit() const;
  const std::string& RewardedAdUnit() const;

  void DestroyBanner() override;
  void LoadConfiguration() override;
  void Initialize() override;
  bool IsInterstitialAvailable() override;
  bool IsRewardedAvailable() override;
  /// Creates the banner unless it exists; the placement is not used.
  void LoadBanner(const std::string& placement, float refreshInterval) override;
  void LoadInterstitial() override;
  void ShowInterstitial(const std::string& placement, InterstitialVideoResult callback) override;
  void ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) override;
  void ToggleBanner(bool show) override;

  static void reflect(dw::TypeBuilder& t) {
    t.field("_configurationPath", &ALAdProvider::_configurationPath)
        .op("LoadInterstitial", &ALAdProvider::LoadInterstitial);
  }

private:
  dw::AppLovinMax& Max() const;
  void OnSdkInitialized();
  void OnConsentReady();
  void RegisterInterstitialCallbacks();
  void RegisterRewardedCallbacks();
  void RegisterBannerCallbacks();
  /// When a full-screen advert has closed (`shown`) or failed to show.
  void OnInterstitialEnded(bool shown);
  void OnRewardedEnded(bool shown);
  void LoadRewarded();
  void CreateBanner();
  void RetryBanner();
  dw::Routine BannerRefreshRoutine();
  void StopBannerRefresh();

  void SendFailEvent(const char* adType, const std::string& reason);
  void SendClickEvent(const dw::MaxAdInfo* adInfo);
  void SendImpressionEvents(const std::string& adUnitId, const dw::MaxAdInfo* adInfo);

  std::shared_ptr<const AdConfig> _adConfiguration;
  bool _configurationLoaded = false;
  int32_t _interstitialRetryAttempt = 0;
  int32_t _rewardedRetryAttempt = 0;
  int32_t _bannerRetryAttempt = 0;
  RewardedVideoResult _lastRewardedCallback;
  InterstitialVideoResult _lastInterstitialCallback;
  bool _lastRewardedVideoRewarded = false;
  bool _bannerVisibility = false;
  float _bannerRefreshInterval = 0;
  bool _bannerCreated = false;
  dw::RoutineHandle _internalBannerRefreshRoutine;
  dw::RoutineHandle _bannerRetry;
  dw::Subscription _consentListener;
};

}  // namespace kiln
