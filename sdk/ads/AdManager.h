#pragma once
// The advert module and manager: starts after consent, hands all work to one provider, and keeps the
// persistent no-adverts switch that suppresses interstitials and the banner.

#include <string>

#include "sdk/ads/BaseAdProvider.h"
#include "sdk/core/BaseInitializer.h"
#include "sdk/core/IAdManager.h"

namespace kiln {

/// Advert manager module (key AdManager, after ConsentInitializer).
class AdManager : public BaseInitializer, public IAdManager {
public:
  /// Resource folder of the provider templates.
  std::string _providerFolder = "AdProviders";

  // The provider's remaining events, raised as the provider raises them.
  dw::Event<bool> RewardedVideoAvailabilityChanged;
  dw::Event<> RewardedVideoOpened;
  dw::Event<std::string> RewardedVideoClicked;
  dw::Event<> InterstitialReady;
  dw::Event<> InterstitialLoadFailed;
  dw::Event<> InterstitialOpened;
  dw::Event<> InterstitialClicked;
  dw::Event<> BannerLoaded;
  dw::Event<> BannerLoadFailed;
  dw::Event<> BannerClicked;
  dw::Event<> BannerLeftApplication;
  dw::Event<bool> BannerVisibilityChanged;

  KilnModuleKey ModuleKey() const override { return KilnModuleKey::AdManager; }
  std::vector<KilnModuleKey> ModuleDependencies() const override {
    return {KilnModuleKey::ConsentInitializer};
  }

  void Initialize() override;
  /// True once the provider has initialised.
  bool IsInitalized() const override { return _isInitialized; }
  /// The provider's answer; the no-adverts switch does not apply to videos the player asks for.
  bool IsRewardedAvailable() override;
  void ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) override;
  bool IsInterstitialAvailable() override;
  /// The result arrives only through InterstitialClosed: the callback is not called.
  void ShowInterstitial(const std::string& placement, InterstitialVideoResult callback) override;
  bool NoAdsEnabled() override { return _noAds; }

  void LoadInterstitial();
  void LoadBanner(const std::string& placement, float bannerRefreshInterval);
  void DestroyBanner();
  void ToggleBanner(bool show);
  /// On: stored for every later start, and the banner goes. Off: for this session only.
  void ToggleNoAds(bool noAds);

  BaseAdProvider* Provider() const { return _provider.get(); }

  static void reflect(dw::TypeBuilder& t) {
    t.field("_providerFolder", &AdManager::_providerFolder);
  }

protected:
  void InitStep() override;

private:
  void RelayProviderEvents();

  bool _isInitialized = false;
  bool _noAds = false;
  dw::Ref<BaseAdProvider> _provider;
  dw::Subscription _providerInitListener;
};

}  // namespace kiln
