/*
 * Creates one advert provider from a template folder, passes the manager's calls to it and raises
 * its events again as the manager's own. Initialize must run before InitStep: the first finds the
 * provider, wires the relays and loads its settings, the second starts it and finalizes the module
 * when it reports ready. The stored no-adverts flag gates interstitial loading and availability
 * and the banner calls, but not rewarded videos.
 */
#include "sdk/ads/AdManager.h"

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

namespace {
constexpr const char* kNoAdsKey = "kiln-no-ads";

// Each relay ends with the manager that owns `to`.
template <class... A>
void relay(dw::Event<A...>& from, dw::Event<A...>& to, const dw::Object& manager) {
  // The lambda keeps `to` by reference, so `to` must be a member of the same manager that is
  // passed as the listener's owner.
  from.addListener(manager, [&to](A... args) { to.invoke(args...); });
}
}  // namespace

void AdManager::Initialize() {
  const std::vector<const dw::Template*> templates = dw::TemplateLibrary::folder(_providerFolder);
  std::string line = "Found " + std::to_string(templates.size()) + " Ad providers:";
  for (const dw::Template* tpl : templates) line += " " + tpl->name;
  dw::logInfo(line);
  // An empty folder logs "Found 0 Ad providers:" and leaves _provider empty, a state the methods
  // below test for.
  if (templates.empty()) return;
  // Only the first template is used; with several in the folder, the rest appear in the log line
  // and nowhere else.
  dw::GameObject* clone = dw::instantiate(*templates.front(), &gameObject());
  _provider = dw::Ref<BaseAdProvider>(clone ? clone->getComponent<BaseAdProvider>() : nullptr);
  if (!_provider) {
    dw::logError("[KILN][ADS] Ad provider template " + templates.front()->name + " (" +
                 templates.front()->source + ") has no ad provider component.");
    // A clone without the component would otherwise stay behind as an idle child object.
    if (clone) engine().destroy(clone);
    return;
  }
  // The relays come first so that events raised while the settings load already reach the
  // manager's listeners.
  RelayProviderEvents();
  _provider->LoadConfiguration();
}

// Covers the provider's events except Initialized, which InitStep handles itself. A new provider
// event needs a line here, or listeners on the manager never hear it.
void AdManager::RelayProviderEvents() {
  BaseAdProvider& p = *_provider;
  relay(p.InterstitialClosed, InterstitialClosed, *this);
  relay(p.ImpressionSuccess, ImpressionSuccess, *this);
  relay(p.RewardedVideoRewarded, RewardedVideoRewarded, *this);
  relay(p.RewardedVideoClosed, RewardedVideoClosed, *this);
  relay(p.RewardedVideoAvailabilityChanged, RewardedVideoAvailabilityChanged, *this);
  relay(p.RewardedVideoOpened, RewardedVideoOpened, *this);
  relay(p.RewardedVideoClicked, RewardedVideoClicked, *this);
  relay(p.InterstitialReady, InterstitialReady, *this);
  relay(p.InterstitialLoadFailed, InterstitialLoadFailed, *this);
  relay(p.InterstitialOpened, InterstitialOpened, *this);
  relay(p.InterstitialClicked, InterstitialClicked, *this);
  relay(p.BannerLoaded, BannerLoaded, *this);
  relay(p.BannerLoadFailed, BannerLoadFailed, *this);
  relay(p.BannerClicked, BannerClicked, *this);
  relay(p.BannerLeftApplication, BannerLeftApplication, *this);
  relay(p.BannerVisibilityChanged, BannerVisibilityChanged, *this);
}

void AdManager::InitStep() {
  if (!_provider) {
    // Without a provider there is nothing to wait for: the modules after this one still start.
    dw::logError("[KILN][ADS] No ad provider; adverts are unavailable.");
    FinalizeInit();
    return;
  }
  // Subscribed before the provider starts, because an Initialized raised inside that call would
  // otherwise be missed.
  _providerInitListener = _provider->Initialized.addListener([this] {
    _providerInitListener.reset();
    // Set before the event is raised, so a listener that asks IsInitalized gets true.
    _isInitialized = true;
    Initialized.invoke();
    FinalizeInit();
  });
  _provider->Initialize();
  _noAds = engine().store().hasKey(kNoAdsKey);
}

bool AdManager::IsRewardedAvailable() { return _provider && _provider->IsRewardedAvailable(); }

bool AdManager::IsInterstitialAvailable() {
  return !_noAds && _provider && _provider->IsInterstitialAvailable();
}

void AdManager::ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) {
  if (_provider) _provider->ShowRewardedVideo(placement, std::move(callback));
  KilnCore::AnalyticsManager().LogEvent("RewardedAttempt", makeParams({{"placement", placement}}));
}

void AdManager::ShowInterstitial(const std::string& placement, InterstitialVideoResult) {
  if (_provider) _provider->ShowInterstitial(placement, nullptr);
  if (!_noAds)
    KilnCore::AnalyticsManager().LogEvent("InterstitialAttempt", makeParams({{"placement", placement}}));
}

void AdManager::LoadInterstitial() {
  if (!_noAds && _provider) _provider->LoadInterstitial();
}

void AdManager::LoadBanner(const std::string& placement, float bannerRefreshInterval) {
  if (!_noAds && _provider) _provider->LoadBanner(placement, bannerRefreshInterval);
}

void AdManager::ToggleBanner(bool show) {
  if (!_noAds && _provider) _provider->ToggleBanner(show);
}

void AdManager::DestroyBanner() {
  if (_provider) _provider->DestroyBanner();
}

// Only the presence of the key counts at the next start, not its value. After true and then false
// the flag is off, but the key remains, so the next InitStep turns it on again. DestroyBanner
// ignores the flag, which lets it work here where ToggleBanner(false) would do nothing.
void AdManager::ToggleNoAds(bool noAds) {
  _noAds = noAds;
  if (!noAds) return;
  engine().store().setInt(kNoAdsKey, 1);
  DestroyBanner();
}

DW_REGISTER_COMPONENT(AdManager);

}  // namespace kiln
