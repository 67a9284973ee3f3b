#pragma once
// The AppLovin MAX advert mediation service.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Event.h"

namespace dw {

/// What the service reports about one advert; callbacks pass null when it has none.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;
  std::string networkName;
  std::string placement;
  /// US dollars; 0 when none.
  double revenue = 0;
  /// "publisher_defined", "exact", "estimated", "undefined", or empty in test mode.
  std::string revenuePrecision;
};

/// Why a load or a display failed.
struct MaxErrorInfo {
  int code = 0;
  std::string message;
};

/// The reward a rewarded advert grants.
struct MaxReward {
  std::string label;
  int amount = 0;
};

/// Callbacks of full-screen interstitials; each carries the ad unit id.
struct MaxInterstitialCallbacks {
  Event<std::string, const MaxAdInfo*> onAdLoaded;
  Event<std::string, MaxErrorInfo> onAdLoadFailed;
  Event<std::string, const MaxAdInfo*> onAdDisplayed;
  Event<std::string, MaxErrorInfo, const MaxAdInfo*> onAdDisplayFailed;
  Event<std::string, const MaxAdInfo*> onAdClicked;
  Event<std::string, const MaxAdInfo*> onAdHidden;
  Event<std::string, const MaxAdInfo*> onAdRevenuePaid;
};

/// Callbacks of rewarded adverts: the interstitial ones and the granted reward.
struct MaxRewardedCallbacks : MaxInterstitialCallbacks {
  Event<std::string, MaxReward, const MaxAdInfo*> onAdReceivedReward;
};

/// Callbacks of banners.
struct MaxBannerCallbacks {
  Event<std::string, const MaxAdInfo*> onAdLoaded;
  Event<std::string, MaxErrorInfo> onAdLoadFailed;
  Event<std::string, const MaxAdInfo*> onAdClicked;
  Event<std::string, const MaxAdInfo*> onAdRevenuePaid;
  Event<std::string, const MaxAdInfo*> onAdExpanded;
  Event<std::string, const MaxAdInfo*> onAdCollapsed;
};

enum class MaxBannerPosition { TopCenter, BottomCenter };

/// The mediation service. Callbacks arrive on the main thread; adverts load only after initialisation.
class AppLovinMax {
public:
  virtual ~AppLovinMax() = default;

  /// Raised once the SDK has initialised.
  Event<> onSdkInitialized;
  MaxInterstitialCallbacks interstitial;
  MaxRewardedCallbacks rewarded;
  MaxBannerCallbacks banner;

  virtual void setSdkKey(const std::string& sdkKey) = 0;
  virtual void initializeSdk() = 0;
  virtual void setHasUserConsent(bool hasUserConsent) = 0;

  virtual void loadInterstitial(const std::string& adUnitId) = 0;
  virtual bool isInterstitialReady(const std::string& adUnitId) = 0;
  virtual void showInterstitial(const std::string& adUnitId, const std::optional<std::string>& placement) = 0;

  virtual void loadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool isRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void showRewardedAd(const std::string& adUnitId, const std::optional<std::string>& placement) = 0;

  virtual void createBanner(const std::string& adUnitId, MaxBannerPosition position) = 0;
  virtual void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  /// Colour as 0xRRGGBBAA.
  virtual void setBannerBackgroundColor(const std::string& adUnitId, uint32_t rgba) = 0;
  virtual void stopBannerAutoRefresh(const std::string& adUnitId) = 0;
  virtual void showBanner(const std::string& adUnitId) = 0;
  virtual void hideBanner(const std::string& adUnitId) = 0;
  virtual void destroyBanner(const std::string& adUnitId) = 0;
  virtual void loadBanner(const std::string& adUnitId) = 0;
};

}  // namespace dw
