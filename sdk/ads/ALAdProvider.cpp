/*
 * Drives AppLovin MAX adverts for the SDK: interstitials, rewarded videos and one banner.
 * Initialize() loads the configuration and starts the service; once the service and any consent
 * manager are ready, OnConsentReady() passes on consent, registers the event handlers and requests
 * the first interstitial and rewarded video. From then on the service's events drive the work:
 * failed full-screen loads schedule a retry with growing delays, and an ended advert triggers the
 * next load. Full-screen show calls keep one callback per format, which the matching end handler
 * takes and calls. Clicks, failures and revenue are forwarded to analytics.
 */
#include "sdk/ads/ALAdProvider.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/system/SystemClock.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

namespace {
// The ad unit getters return references, so the fallback must be a static that outlives the call.
const std::string& emptyUnit() {
  static const std::string none;
  return none;
}

std::optional<std::string> placementOrNull(const std::string& placement) {
  return placement.empty() ? std::nullopt : std::optional(placement);
}

std::string placementOf(const dw::MaxAdInfo* adInfo) { return adInfo ? adInfo->placement : ""; }

double totalPlayTime() {
  const KilnCore* core = KilnCore::Instance();
  return core ? double(core->TotalPlayTime()) : 0.0;
}

// The service's events outlive providers: each listener ends with its provider.
template <class... A, class F>
void listen(dw::Event<A...>& event, ALAdProvider* provider, F handler) {
  event.addListener(*provider, [provider, handler](A... args) { handler(*provider, args...); });
}
}  // namespace

// Seconds to wait before retry number attempt: 1 gives 2, 3 gives 8, and from 6 on it stays at 64.
double ALAdProvider::RetryDelay(int attempt) { return std::pow(2.0, std::min(6, attempt)); }

const std::string& ALAdProvider::BannerAdUnit() const {
  return _adConfiguration ? _adConfiguration->AppLovinBannerAdUnitAndroid() : emptyUnit();
}
const std::string& ALAdProvider::InterstitialAdUnit() const {
  return _adConfiguration ? _adConfiguration->AppLovinIntAdUnitAndroid() : emptyUnit();
}
const std::string& ALAdProvider::RewardedAdUnit() const {
  return _adConfiguration ? _adConfiguration->AppLovinRewardedAdUnitAndroid() : emptyUnit();
}

// Looked up on each use, not cached, because VendorServices::configure() replaces the object
// behind the reference.
dw::AppLovinMax& ALAdProvider::Max() const { return engine().service<dw::VendorServices>().appLovinMax(); }

// --- start-up ---

void ALAdProvider::LoadConfiguration() {
  // The flag is set before loading, so a missing configuration is looked for and reported once,
  // not on each call.
  if (std::exchange(_configurationLoaded, true)) return;
  _adConfiguration = dw::Resources::load<AdConfig>(_configurationPath);
  if (!_adConfiguration)
    dw::logError(
        "[KILN][ADS] No ad configuration is found in the project. Please create one under the path "
        "\"Resources/KilnConfigs\" with the default name.");
}

void ALAdProvider::Initialize() {
  LoadConfiguration();
  _bannerCreated = false;
  if (!_adConfiguration) return;
  dw::AppLovinMax& max = Max();
  // Listening comes before initializeSdk(), so the service's answer finds the handler in place.
  listen(max.onSdkInitialized, this, [](ALAdProvider& p) { p.OnSdkInitialized(); });
  max.setSdkKey(_adConfiguration->AppLovinSdkKey());
  max.initializeSdk();
}

void ALAdProvider::OnSdkInitialized() {
  IConsentManager* consent = KilnCore::ConsentManager();
  // Waits when a consent manager exists but is not ready; with no manager at all, start-up goes on
  // at once.
  if (!consent || consent->IsInitalized()) {
    OnConsentReady();
    return;
  }
  _consentListener = consent->Initialized.addListener([this] { OnConsentReady(); });
}

void ALAdProvider::OnConsentReady() {
  IConsentManager* consent = KilnCore::ConsentManager();
  _consentListener.reset();
  const ATTResponseStatus status = consent ? consent->ATTStatus() : ATTResponseStatus::NotDetermined;
  // Consent is set before the first load requests below. Only Authorized counts as consent; a
  // missing manager gives NotDetermined and therefore false.
  Max().setHasUserConsent(status == ATTResponseStatus::Authorized);
  Initialized.invoke();
  dw::logInfo(std::string("[AppLovin] SDK Initialized with consent status: ") +
              dw::enumName(status, "Unknown"));
  // Handlers are registered ahead of the load they belong to, so its result is not missed. No
  // banner is requested here; that waits for LoadBanner() or ToggleBanner(true).
  RegisterInterstitialCallbacks();
  LoadInterstitial();
  RegisterRewardedCallbacks();
  LoadRewarded();
  RegisterBannerCallbacks();
}

// --- interstitials ---

void ALAdProvider::RegisterInterstitialCallbacks() {
  dw::MaxInterstitialCallbacks& c = Max().interstitial;
  listen(c.onAdLoaded, this, [](ALAdProvider& p, std::string adUnitId, const dw::MaxAdInfo*) {
    dw::logInfo("[AppLovin] Interstitial loaded. " + dw::maskSecret(adUnitId));
    p._interstitialRetryAttempt = 0;
    p.InterstitialReady.invoke();
  });
  listen(c.onAdLoadFailed, this, [](ALAdProvider& p, std::string, dw::MaxErrorInfo error) {
    p.InterstitialLoadFailed.invoke();
    // Counted up first, so the first failure waits 2 seconds and the second 4; a successful load
    // sets the count back to 0.
    ++p._interstitialRetryAttempt;
    const double delay = RetryDelay(p._interstitialRetryAttempt);
    dw::logInfo("[AppLovin] Interstitial failed. Attempt: " + std::to_string(p._interstitialRetryAttempt) +
                ", Delay: " + std::to_string(int(delay)));
    p.invoke("LoadInterstitial", delay);
    p.SendFailEvent("interstitial", error.message);
  });
  dw::logInfo("[AppLovin] Registered to the interstitial events.");
  listen(c.onAdDisplayed, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo*) {
    p.InterstitialOpened.invoke();
    KilnCore::AnalyticsManager().LogEvent("InterstitialOpen");
  });
  listen(c.onAdClicked, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo* adInfo) {
    p.InterstitialClicked.invoke();
    p.SendClickEvent(adInfo);
  });
  listen(c.onAdRevenuePaid, this, [](ALAdProvider& p, std::string adUnitId, const dw::MaxAdInfo* adInfo) {
    p.SendImpressionEvents(adUnitId, adInfo);
  });
  // Hidden and failed-to-display are the two ways a show ends; both go through
  // OnInterstitialEnded(), so the stored callback gets its answer and the next load starts either
  // way.
  listen(c.onAdHidden, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo*) { p.OnInterstitialEnded(true); });
  listen(c.onAdDisplayFailed, this, [](ALAdProvider& p, std::string, dw::MaxErrorInfo, const dw::MaxAdInfo*) {
    p.OnInterstitialEnded(false);
  });
}

void ALAdProvider::OnInterstitialEnded(bool shown) {
  InterstitialClosed.invoke(shown);
  // The member is emptied before the call, so a callback that starts another show can store its
  // own callback without losing it, and no stored callback runs twice.
  if (auto callback = std::exchange(_lastInterstitialCallback, nullptr)) callback(shown);
  LoadInterstitial();
  if (shown) KilnCore::AnalyticsManager().LogEvent("InterstitialClose");
}

void ALAdProvider::LoadInterstitial() {
  dw::logInfo("[AppLovin] Loading interstitial. " + dw::maskSecret(InterstitialAdUnit()));
  Max().loadInterstitial(InterstitialAdUnit());
}

bool ALAdProvider::IsInterstitialAvailable() { return Max().isInterstitialReady(InterstitialAdUnit()); }

void ALAdProvider::ShowInterstitial(const std::string& placement, InterstitialVideoResult callback) {
  // When NoAdsEnabled() holds, the caller is told true at once, as after a completed advert, and
  // the service is not asked.
  if (KilnCore::AdManager().NoAdsEnabled()) {
    InterstitialClosed.invoke(true);
    if (callback) callback(true);
    return;
  }
  _lastInterstitialCallback = std::move(callback);
  Max().showInterstitial(InterstitialAdUnit(), placementOrNull(placement));
}

// --- rewarded videos ---

void ALAdProvider::RegisterRewardedCallbacks() {
  dw::MaxRewardedCallbacks& c = Max().rewarded;
  listen(c.onAdLoaded, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo*) {
    p._rewardedRetryAttempt = 0;
    p.RewardedVideoAvailabilityChanged.invoke(true);
  });
  listen(c.onAdLoadFailed, this, [](ALAdProvider& p, std::string, dw::MaxErrorInfo error) {
    ++p._rewardedRetryAttempt;
    p.invoke([&p] { p.LoadRewarded(); }, RetryDelay(p._rewardedRetryAttempt));
    p.SendFailEvent("rewarded", error.message);
    p.RewardedVideoAvailabilityChanged.invoke(false);
  });
  listen(c.onAdDisplayed, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo*) {
    p.RewardedVideoOpened.invoke();
    KilnCore::AnalyticsManager().LogEvent("RewardedOpen");
  });
  listen(c.onAdClicked, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo* adInfo) {
    p.RewardedVideoClicked.invoke(placementOf(adInfo));
    p.SendClickEvent(adInfo);
  });
  listen(c.onAdRevenuePaid, this, [](ALAdProvider& p, std::string adUnitId, const dw::MaxAdInfo* adInfo) {
    p.SendImpressionEvents(adUnitId, adInfo);
  });
  listen(c.onAdHidden, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo*) { p.OnRewardedEnded(true); });
  listen(c.onAdDisplayFailed, this, [](ALAdProvider& p, std::string, dw::MaxErrorInfo, const dw::MaxAdInfo*) {
    p.OnRewardedEnded(false);
  });
  listen(c.onAdReceivedReward, this,
         [](ALAdProvider& p, std::string, dw::MaxReward, const dw::MaxAdInfo* adInfo) {
           p._lastRewardedVideoRewarded = true;
           const std::string placement = placementOf(adInfo);
           p.RewardedVideoRewarded.invoke(placement);
           KilnCore::AnalyticsManager().LogEvent("RewardedRewarded", makeParams({{"placement", placement}}));
         });
}

void ALAdProvider::OnRewardedEnded(bool shown) {
  LoadRewarded();
  // True needs both a hidden event and an earlier reward event: a video closed before its reward
  // gives false, and so does one that failed to display.
  const bool rewarded = shown && _lastRewardedVideoRewarded;
  RewardedVideoClosed.invoke(rewarded);
  if (auto callback = std::exchange(_lastRewardedCallback, nullptr)) callback(rewarded);
  if (shown) KilnCore::AnalyticsManager().LogEvent("RewardedClose");
}

void ALAdProvider::LoadRewarded() { Max().loadRewardedAd(RewardedAdUnit()); }

bool ALAdProvider::IsRewardedAvailable() { return Max().isRewardedAdReady(RewardedAdUnit()); }

void ALAdProvider::ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) {
  _lastRewardedCallback = std::move(callback);
  // Cleared for each show, so a reward from the previous video cannot count for this one.
  _lastRewardedVideoRewarded = false;
  Max().showRewardedAd(RewardedAdUnit(), placementOrNull(placement));
}

// --- banner ---

void ALAdProvider::RegisterBannerCallbacks() {
  // Banners have two refresh modes. With UseMediationAutoRefresh() the service reloads them
  // itself; otherwise this class does: each load starts one timed wait that ends in loadBanner(),
  // and the next loaded event starts the wait again.
  dw::MaxBannerCallbacks& c = Max().banner;
  listen(c.onAdClicked, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo* adInfo) {
    p.BannerClicked.invoke();
    p.SendClickEvent(adInfo);
  });
  listen(c.onAdLoaded, this, [](ALAdProvider& p, std::string, const dw::MaxAdInfo*) {
    p.BannerLoaded.invoke();
    p._bannerRetryAttempt = 0;
    // A load can finish after the banner was toggled off, so the last requested visibility is
    // applied again on each load.
    if (p._bannerVisibility) p.Max().showBanner(p.BannerAdUnit());
    else p.Max().hideBanner(p.BannerAdUnit());
    if (p._adConfiguration && !p._adConfiguration->UseMediationAutoRefresh()) {
      // An earlier wait is ended first, so two refresh cycles do not overlap.
      p.StopBannerRefresh();
      p._internalBannerRefreshRoutine = p.startRoutine(p.BannerRefreshRoutine());
    }
  });
  listen(c.onAdLoadFailed, this, [](ALAdProvider& p, std::string, dw::MaxErrorInfo error) {
    p.BannerLoadFailed.invoke();
    if (p._adConfiguration && !p._adConfiguration->UseMediationAutoRefresh()) {
      ++p._bannerRetryAttempt;
      // Replaces a retry still waiting, so one failure after another leaves a single retry
      // scheduled.
      p._bannerRetry.stop();
      p._bannerRetry = p.invoke([&p] { p.RetryBanner(); }, RetryDelay(p._bannerRetryAttempt));
    }
    p.SendFailEvent("banner", error.message);
  });
  listen(c.onAdRevenuePaid, this, [](ALAdProvider& p, std::string adUnitId, const dw::MaxAdInfo* adInfo) {
    p.SendImpressionEvents(adUnitId, adInfo);
  });
}

void ALAdProvider::LoadBanner(const std::string&, float refreshInterval) {
  // Kept even when the banner already exists: the new interval applies from the next refresh wait,
  // not to one already running.
  _bannerRefreshInterval = refreshInterval;
  if (!_bannerCreated) CreateBanner();
}

void ALAdProvider::CreateBanner() {
  _bannerCreated = true;
  dw::AppLovinMax& max = Max();
  max.createBanner(BannerAdUnit(), dw::MaxBannerPosition::BottomCenter);
  max.setBannerExtraParameter(BannerAdUnit(), "adaptive_banner", "false");
  max.setBannerBackgroundColor(BannerAdUnit(), 0xFFFFFFFFu);
  // The service's own timer is switched off in manual mode, or it would reload alongside
  // BannerRefreshRoutine().
  if (_adConfiguration && !_adConfiguration->UseMediationAutoRefresh())
    max.stopBannerAutoRefresh(BannerAdUnit());
}

// The banner exists but holds no advert: load it again (a banner destroyed meanwhile stays gone).
void ALAdProvider::RetryBanner() {
  if (_bannerCreated) Max().loadBanner(BannerAdUnit());
}

dw::Routine ALAdProvider::BannerRefreshRoutine() {
  // Real time: a paused game (time scale 0) still refreshes its banner.
  co_await dw::waitRealSeconds(_bannerRefreshInterval);
  Max().loadBanner(BannerAdUnit());
}

void ALAdProvider::StopBannerRefresh() {
  if (_internalBannerRefreshRoutine) stopRoutine(_internalBannerRefreshRoutine);
  _internalBannerRefreshRoutine = {};
}

void ALAdProvider::ToggleBanner(bool show) {
  _bannerVisibility = show;
  if (show) {
    // A new banner needs no show call here: the loaded handler shows it when its advert arrives.
    if (_bannerCreated) Max().showBanner(BannerAdUnit());
    else CreateBanner();
  } else if (_adConfiguration && _adConfiguration->UseMediationAutoRefresh()) {
    Max().hideBanner(BannerAdUnit());
  } else {
    // In manual mode, or without a configuration, hiding destroys the banner. The refresh wait is
    // stopped with it, as it would otherwise call loadBanner() for a banner that is gone, and
    // clearing _bannerCreated makes the next ToggleBanner(true) create a new one.
    Max().destroyBanner(BannerAdUnit());
    StopBannerRefresh();
    _bannerRetry.stop();
    _bannerCreated = false;
  }
  BannerVisibilityChanged.invoke(show);
}

void ALAdProvider::DestroyBanner() {
  // Destroys in both refresh modes, unlike ToggleBanner(false), which only hides the banner when
  // the service refreshes it.
  _bannerCreated = false;
  _bannerVisibility = false;
  Max().destroyBanner(BannerAdUnit());
  StopBannerRefresh();
  _bannerRetry.stop();
  BannerVisibilityChanged.invoke(false);
}

// --- analytics ---

void ALAdProvider::SendFailEvent(const char* adType, const std::string& reason) {
  KilnCore::AnalyticsManager().LogEvent(
      "ad_fail", makeParams({{"ad_type", adType}, {"reason", reason}, {"time", totalPlayTime()}}), 0);
}

namespace {
int64_t unixSeconds(const dw::SystemClock& clock) {
  return std::chrono::duration_cast<std::chrono::seconds>(clock.nowUtc().time_since_epoch()).count();
}

// The keys of "ad_click" and "ad_revenue", in their order.
KilnParamsPtr revenueParams(const dw::MaxAdInfo& adInfo, int64_t unixSeconds) {
  // The impression id is the Unix time in whole seconds written as text, so second 1700000000
  // gives "1700000000".
  return makeParams({{"ad_type", adInfo.adFormat},
                     {"placement", adInfo.placement},
                     {"revenue", adInfo.revenue},
                     {"network", adInfo.networkName},
                     {"ad_unit_id", adInfo.adUnitIdentifier},
                     {"currency", "USD"},
                     {"ad_impression_id", std::to_string(unixSeconds)},
                     {"time", totalPlayTime()}});
}
}  // namespace

void ALAdProvider::SendClickEvent(const dw::MaxAdInfo* adInfo) {
  if (!adInfo) return;
  KilnCore::AnalyticsManager().LogEvent(
      "ad_click", revenueParams(*adInfo, unixSeconds(engine().service<dw::SystemClock>())), 0);
}

void ALAdProvider::SendImpressionEvents(const std::string& adUnitId, const dw::MaxAdInfo* adInfo) {
  // Without adInfo there is no revenue to report, so all three reports below are skipped.
  if (!adInfo) return;
  // Straight to Firebase: the revenue report must not wait in the analytics manager's caches.
  engine().service<dw::VendorServices>().firebaseAnalytics().logEvent(
      "ad_impression", {{"ad_platform", std::string("AppLovin")},
                        {"ad_source", adInfo->networkName},
                        {"ad_unit_name", adInfo->adUnitIdentifier},
                        {"ad_format", adInfo->adFormat},
                        {"currency", std::string("USD")},
                        {"value", adInfo->revenue}});
  KilnCore::AnalyticsManager().LogEvent(
      "ad_revenue", revenueParams(*adInfo, unixSeconds(engine().service<dw::SystemClock>())), 0);
  // Sent last, after both analytics reports; the ad unit here is the event's own argument, while
  // the reports above take it from adInfo.
  ImpressionSuccess.invoke({AdRevenueSource::AppLovinMAX, adInfo->revenue, "USD", adInfo->networkName,
                            adUnitId, adInfo->placement});
}

DW_REGISTER_COMPONENT(ALAdProvider);

}  // namespace kiln
