#pragma once
// Local stand-in for the AppLovin MAX mediation service.

#include <map>
#include <string>

#include "platform/core/Ref.h"
#include "platform/vendors/AppLovinMax.h"
#include "platform/vendors/SandboxAdScreen.h"
#include "platform/vendors/SandboxConfig.h"

namespace dw {

class VendorServices;

/// Initialises after the configured delay; each ad unit loads after its delay and fills or fails by
/// its configured sequence; a shown full-screen advert is a SandboxAdScreen ending by the configured
/// outcome sequence. Refuses loads before initialisation, empty ad unit ids and shows of adverts
/// that are not ready. Every call is journaled with ad unit ids and the key masked.
class SandboxAppLovinMax : public AppLovinMax {
public:
  explicit SandboxAppLovinMax(VendorServices& services) : services_(services) {}
  ~SandboxAppLovinMax() override;

  void setSdkKey(const std::string& sdkKey) override;
  void initializeSdk() override;
  void setHasUserConsent(bool hasUserConsent) override;

  void loadInterstitial(const std::string& adUnitId) override;
  bool isInterstitialReady(const std::string& adUnitId) override;
  void showInterstitial(const std::string& adUnitId, const std::optional<std::string>& placement) override;

  void loadRewardedAd(const std::string& adUnitId) override;
  bool isRewardedAdReady(const std::string& adUnitId) override;
  void showRewardedAd(const std::string& adUnitId, const std::optional<std::string>& placement) override;

  void createBanner(const std::string& adUnitId, MaxBannerPosition position) override;
  void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void setBannerBackgroundColor(const std::string& adUnitId, uint32_t rgba) override;
  void stopBannerAutoRefresh(const std::string& adUnitId) override;
  void showBanner(const std::string& adUnitId) override;
  void hideBanner(const std::string& adUnitId) override;
  void destroyBanner(const std::string& adUnitId) override;
  void loadBanner(const std::string& adUnitId) override;

  /// A player's click on the advert of `adUnitId` now on screen (full-screen or banner); false when
  /// none is.
  bool click(const std::string& adUnitId);
  /// The full-screen advert on screen, or null.
  SandboxAdScreen* screen() const { return screen_.get(); }
  bool bannerShown(const std::string& adUnitId) const;

private:
  enum class Format { Interstitial, Rewarded, Banner };
  struct Unit {
    bool loading = false;
    bool ready = false;
    bool showing = false;
    bool created = false;
    bool shown = false;
    size_t loads = 0;
    size_t shows = 0;
    std::string placement;
  };

  const SandboxConfig::AdUnit& settings(Format format) const;
  static const char* formatName(Format format);
  MaxInterstitialCallbacks& fullScreen(Format format);
  MaxAdInfo info(Format format, const std::string& adUnitId) const;
  /// The journal line of a call; returns whether it was accepted.
  bool note(Format format, const std::string& operation, const std::string& adUnitId, Json args,
            std::string rejected = "");
  void load(Format format, const std::string& adUnitId);
  void show(Format format, const std::string& adUnitId, const std::optional<std::string>& placement);
  void ended(Format format, const std::string& adUnitId, bool completed);

  VendorServices& services_;
  std::string sdkKey_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::map<std::pair<Format, std::string>, Unit> units_;
  Ref<SandboxAdScreen> screen_;
};

}  // namespace dw
