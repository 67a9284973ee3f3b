/*
 * Simulates an advert mediation service inside the process. Public calls go through note(), which
 * journals them and decides whether they count; accepted ones change a Unit record kept per format
 * and ad unit id, and later answers are scheduled with services_.deliver. The three formats share
 * load(), while show() and ended() serve the two full-screen ones, which also share screen_, so
 * one full-screen advert runs at a time. Callers set the key, call initializeSdk, wait for
 * onSdkInitialized, then load and show. Whether a load fills and how a show ends come from
 * configured sequences, stepped by counters in Unit.
 */
#include "platform/vendors/SandboxAppLovinMax.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/vendors/VendorServices.h"

namespace dw {

namespace {
// Past the end the last entry repeats: {true, false} gives true, false, false for i = 0, 1, 2. The
// sequence must not be empty, because size() - 1 would then wrap round and the index would fall
// outside it. Returns by value, which also suits std::vector<bool>, whose elements are not real
// bool objects.
template <class T>
T nth(const std::vector<T>& sequence, size_t i) {
  return sequence[std::min(i, sequence.size() - 1)];
}
}  // namespace

SandboxAppLovinMax::~SandboxAppLovinMax() {
  // Replaced while an advert runs: its screen must not report to this sandbox any more.
  if (screen_) screen_->abandon();
}

// Settings belong to the format, not to the ad unit id: two rewarded ids share one set of delays
// and sequences, but each steps through them with the counters of its own Unit.
const SandboxConfig::AdUnit& SandboxAppLovinMax::settings(Format format) const {
  const SandboxConfig::Mediation& m = services_.config().mediation;
  return format == Format::Interstitial ? m.interstitial : format == Format::Rewarded ? m.rewarded : m.banner;
}

const char* SandboxAppLovinMax::formatName(Format format) {
  return format == Format::Interstitial ? "INTER" : format == Format::Rewarded ? "REWARDED" : "BANNER";
}

// Whatever is not Rewarded gets the interstitial callbacks, so banner paths must branch off to
// `banner` before they come here.
MaxInterstitialCallbacks& SandboxAppLovinMax::fullScreen(Format format) {
  return format == Format::Rewarded ? rewarded : interstitial;
}

// The placement is the one stored by the latest accepted show, so ended() reports the same
// placement as show() did. An unknown unit gets an empty placement and, through find, no new
// record.
MaxAdInfo SandboxAppLovinMax::info(Format format, const std::string& adUnitId) const {
  const SandboxConfig::AdUnit& s = settings(format);
  auto it = units_.find({format, adUnitId});
  return {adUnitId,  formatName(format), s.network, it == units_.end() ? "" : it->second.placement,
          s.revenue, s.precision};
}

// The first reason found is the one journaled: the caller's own, then an empty id, then a missing
// initialisation. A load of "" before start-up is therefore logged as "empty ad unit id". Refused
// calls are journaled too, and the caller must stop when this returns false.
bool SandboxAppLovinMax::note(Format format, const std::string& operation, const std::string& adUnitId,
                              Json args, std::string rejected) {
  if (rejected.empty() && adUnitId.empty()) rejected = "empty ad unit id";
  if (rejected.empty() && !initialized_) rejected = "SDK not initialised";
  args["adUnitId"] = maskSecret(adUnitId);
  args["format"] = formatName(format);
  services_.record("AppLovinMAX", operation, std::move(args), rejected);
  return rejected.empty();
}

// --- start-up ---

void SandboxAppLovinMax::setSdkKey(const std::string& sdkKey) {
  sdkKey_ = sdkKey;
  services_.record("AppLovinMAX", "setSdkKey", {{"sdkKey", maskSecret(sdkKey)}},
                   sdkKey.empty() ? "empty SDK key" : "");
}

// The flag initializing_ stays set once start-up has finished, so a second call is refused then as
// well, and onSdkInitialized runs once per object.
void SandboxAppLovinMax::initializeSdk() {
  std::string rejected;
  if (sdkKey_.empty()) rejected = "no SDK key set";
  else if (initializing_) rejected = "already initialising";
  services_.record("AppLovinMAX", "initializeSdk", Json::object(), rejected);
  if (!rejected.empty()) return;
  initializing_ = true;
  services_.deliver(services_.config().mediation.initDelay, [this] {
    // Set before the callback, so that a handler of onSdkInitialized can already load adverts
    // without note() refusing them.
    initialized_ = true;
    services_.record("AppLovinMAX", "sdkInitialized", Json::object());
    onSdkInitialized.invoke();
  });
}

void SandboxAppLovinMax::setHasUserConsent(bool hasUserConsent) {
  services_.record("AppLovinMAX", "setHasUserConsent", {{"hasUserConsent", hasUserConsent}});
}

// --- loading ---

void SandboxAppLovinMax::load(Format format, const std::string& adUnitId) {
  Unit& unit = units_[{format, adUnitId}];
  std::string rejected;
  if (unit.loading) rejected = "already loading";
  else if (unit.showing) rejected = "advert on screen";
  const char* operation = format == Format::Interstitial ? "loadInterstitial"
                          : format == Format::Rewarded   ? "loadRewardedAd"
                                                         : "loadBanner";
  if (format == Format::Banner && rejected.empty() && !unit.created) rejected = "banner not created";
  if (!note(format, operation, adUnitId, Json::object(), rejected)) return;
  // Blocks a second load of the same unit until the delivery below clears it.
  unit.loading = true;
  const SandboxConfig::AdUnit& s = settings(format);
  // The result is fixed when the load is requested, not when it is delivered. The counter moves
  // only for accepted loads, so a refused call uses up no entry: with fills {fail, fill}, the
  // first accepted load fails and the second fills.
  const bool fills = nth(s.fills, unit.loads++);
  services_.deliver(s.loadDelay, [this, format, adUnitId, fills, reason = s.failReason] {
    auto it = units_.find({format, adUnitId});
    // A banner destroyed while it loaded reports nothing.
    if (it == units_.end() || !it->second.loading) return;
    Unit& u = it->second;
    // Cleared before any callback runs, so that a handler may request the next load from inside
    // onAdLoaded or onAdLoadFailed.
    u.loading = false;
    // A failed load also takes away an advert that was ready before: loading again over a ready
    // unit and failing leaves it not ready.
    u.ready = fills;
    services_.record("AppLovinMAX", fills ? "adLoaded" : "adLoadFailed",
                     {{"adUnitId", maskSecret(adUnitId)},
                      {"format", formatName(format)},
                      {"reason", fills ? "" : reason}});
    if (format == Format::Banner) {
      const MaxAdInfo ad = info(format, adUnitId);
      if (!fills) banner.onAdLoadFailed.invoke(adUnitId, MaxErrorInfo{204, reason});
      else banner.onAdLoaded.invoke(adUnitId, &ad);
      // Impressions of a visible banner are paid as each new banner appears.
      auto again = units_.find({format, adUnitId});
      // The state is read again after onAdLoaded, because its handler may have hidden or destroyed
      // the banner, and then no impression is due.
      if (fills && again != units_.end() && again->second.shown) {
        services_.record("AppLovinMAX", "adRevenuePaid", {{"format", "BANNER"}, {"revenue", ad.revenue}});
        banner.onAdRevenuePaid.invoke(adUnitId, &ad);
      }
      return;
    }
    MaxInterstitialCallbacks& callbacks = fullScreen(format);
    const MaxAdInfo ad = info(format, adUnitId);
    if (fills) callbacks.onAdLoaded.invoke(adUnitId, &ad);
    else callbacks.onAdLoadFailed.invoke(adUnitId, MaxErrorInfo{204, reason});
  });
}

void SandboxAppLovinMax::loadInterstitial(const std::string& adUnitId) {
  load(Format::Interstitial, adUnitId);
}
void SandboxAppLovinMax::loadRewardedAd(const std::string& adUnitId) { load(Format::Rewarded, adUnitId); }

bool SandboxAppLovinMax::isInterstitialReady(const std::string& adUnitId) {
  // Uses find rather than operator[], so that asking about an unknown id adds no record.
  auto it = units_.find({Format::Interstitial, adUnitId});
  return initialized_ && it != units_.end() && it->second.ready;
}

bool SandboxAppLovinMax::isRewardedAdReady(const std::string& adUnitId) {
  auto it = units_.find({Format::Rewarded, adUnitId});
  return initialized_ && it != units_.end() && it->second.ready;
}

// --- full-screen adverts ---

void SandboxAppLovinMax::show(Format format, const std::string& adUnitId,
                              const std::optional<std::string>& placement) {
  Unit& unit = units_[{format, adUnitId}];
  std::string rejected;
  // The check covers both full-screen formats: a running rewarded advert also blocks an
  // interstitial, whatever its id.
  if (screen_) rejected = "another advert on screen";
  else if (!unit.ready) rejected = "advert not ready";
  Json args = {{"placement", placement ? Json(*placement) : Json(nullptr)}};
  const char* operation = format == Format::Interstitial ? "showInterstitial" : "showRewardedAd";
  const bool accepted = note(format, operation, adUnitId, std::move(args), rejected);
  // Refers to a member of this object, not to a local, so the deferred lambdas below can hold it
  // by reference after show() returns; the id and ad info are copied into them.
  MaxInterstitialCallbacks& callbacks = fullScreen(format);
  if (!accepted) {
    // The service answers a refused show with a display failure, never with silence.
    const MaxAdInfo ad = info(format, adUnitId);
    services_.deliver(0, [&callbacks, adUnitId, ad] {
      callbacks.onAdDisplayFailed.invoke(adUnitId, MaxErrorInfo{-24, "Ad not ready"}, &ad);
    });
    return;
  }
  // An accepted show uses up the advert even if the display then fails, so the unit needs a new
  // load before the next show.
  unit.ready = false;
  // Must be stored before info() is called below, which copies it into the ad info given to the
  // callbacks.
  unit.placement = placement.value_or("");
  const SandboxConfig::AdUnit& s = settings(format);
  // Counts accepted shows only. With outcomes {Watched, DisplayFailed}, the first show plays and
  // each later one fails to display.
  const SandboxAdOutcome outcome = nth(s.outcomes, unit.shows++);
  const MaxAdInfo ad = info(format, adUnitId);
  // This branch leaves before showing and screen_ are set, so no adHidden follows and the unit can
  // be loaded again at once.
  if (outcome == SandboxAdOutcome::DisplayFailed) {
    services_.record("AppLovinMAX", "adDisplayFailed", {{"format", formatName(format)}});
    services_.deliver(0, [&callbacks, adUnitId, ad] {
      callbacks.onAdDisplayFailed.invoke(adUnitId, MaxErrorInfo{-23, "Fullscreen ad failed to display"}, &ad);
    });
    return;
  }
  unit.showing = true;
  GameObject& object = services_.engine().activeScene().createObject("SandboxAdvert");
  // The object is created in whichever scene is active, yet the advert has to outlive a change of
  // that scene.
  services_.engine().dontDestroyOnLoad(object);
  screen_ = Ref<SandboxAdScreen>(object.addComponent<SandboxAdScreen>());
  const std::string title =
      std::string(format == Format::Rewarded ? "Rewarded video" : "Interstitial") + " from " + s.network;
  // The screen keeps a callback that holds `this`, which is why the destructor abandons a screen
  // still running.
  screen_->begin(title, s.duration, outcome == SandboxAdOutcome::ClosedEarly,
                 [this, format, adUnitId](bool completed) { ended(format, adUnitId, completed); });
  services_.record("AppLovinMAX", "adDisplayed",
                   {{"format", formatName(format)}, {"placement", ad.placement}});
  callbacks.onAdDisplayed.invoke(adUnitId, &ad);
  // Revenue is reported as soon as the advert appears, without waiting for its end: a rewarded
  // advert closed early has still paid, though it gives no reward.
  services_.record("AppLovinMAX", "adRevenuePaid",
                   {{"format", formatName(format)}, {"revenue", ad.revenue}, {"network", ad.networkName}});
  callbacks.onAdRevenuePaid.invoke(adUnitId, &ad);
}

// Called by the screen when it closes. Both screen_ and showing are cleared before any callback,
// so that a handler of onAdReceivedReward or onAdHidden can load or show the next advert. The
// reward, given only for a completed rewarded advert, comes before onAdHidden.
void SandboxAppLovinMax::ended(Format format, const std::string& adUnitId, bool completed) {
  screen_.reset();
  Unit& unit = units_[{format, adUnitId}];
  unit.showing = false;
  const MaxAdInfo ad = info(format, adUnitId);
  if (format == Format::Rewarded && completed) {
    services_.record("AppLovinMAX", "adReceivedReward", {{"placement", ad.placement}});
    rewarded.onAdReceivedReward.invoke(adUnitId, MaxReward{"coins", 1}, &ad);
  }
  services_.record("AppLovinMAX", "adHidden", {{"format", formatName(format)}, {"completed", completed}});
  fullScreen(format).onAdHidden.invoke(adUnitId, &ad);
}

void SandboxAppLovinMax::showInterstitial(const std::string& adUnitId,
                                          const std::optional<std::string>& placement) {
  show(Format::Interstitial, adUnitId, placement);
}

void SandboxAppLovinMax::showRewardedAd(const std::string& adUnitId,
                                        const std::optional<std::string>& placement) {
  show(Format::Rewarded, adUnitId, placement);
}

// Tries the formats in a fixed order and reports one click at most, for the first match, even if
// the same id is used by several formats. A banner counts as on screen only when it is both shown
// and loaded.
bool SandboxAppLovinMax::click(const std::string& adUnitId) {
  for (Format format : {Format::Interstitial, Format::Rewarded, Format::Banner}) {
    auto it = units_.find({format, adUnitId});
    if (it == units_.end()) continue;
    const bool onScreen =
        format == Format::Banner ? it->second.shown && it->second.ready : it->second.showing;
    if (!onScreen) continue;
    const MaxAdInfo ad = info(format, adUnitId);
    services_.record("AppLovinMAX", "adClicked",
                     {{"format", formatName(format)}, {"adUnitId", maskSecret(adUnitId)}});
    if (format == Format::Banner) banner.onAdClicked.invoke(adUnitId, &ad);
    else fullScreen(format).onAdClicked.invoke(adUnitId, &ad);
    return true;
  }
  return false;
}

// --- banner ---

void SandboxAppLovinMax::createBanner(const std::string& adUnitId, MaxBannerPosition position) {
  Unit& unit = units_[{Format::Banner, adUnitId}];
  const bool accepted =
      note(Format::Banner, "createBanner", adUnitId,
           {{"position", position == MaxBannerPosition::BottomCenter ? "BottomCenter" : "TopCenter"}},
           unit.created ? "banner already created" : "");
  if (!accepted) return;
  // Must come before load(), which refuses a banner that is not created.
  unit.created = true;
  // A new banner starts loading at once and starts hidden.
  load(Format::Banner, adUnitId);
}

void SandboxAppLovinMax::setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const std::string& value) {
  note(Format::Banner, "setBannerExtraParameter", adUnitId, {{"key", key}, {"value", value}});
}

void SandboxAppLovinMax::setBannerBackgroundColor(const std::string& adUnitId, uint32_t rgba) {
  // Room for '#', eight hex digits and the terminating zero: 0x1 becomes "#00000001".
  char hex[10];
  std::snprintf(hex, sizeof hex, "#%08X", unsigned(rgba));
  note(Format::Banner, "setBannerBackgroundColor", adUnitId, {{"color", hex}});
}

void SandboxAppLovinMax::stopBannerAutoRefresh(const std::string& adUnitId) {
  note(Format::Banner, "stopBannerAutoRefresh", adUnitId, Json::object());
}

void SandboxAppLovinMax::showBanner(const std::string& adUnitId) {
  Unit& unit = units_[{Format::Banner, adUnitId}];
  if (!note(Format::Banner, "showBanner", adUnitId, Json::object(), unit.created ? "" : "banner not created"))
    return;
  const bool wasShown = unit.shown;
  unit.shown = true;
  // An impression is paid here only when a hidden, loaded banner becomes visible. If the banner is
  // shown before its load ends, the delivery in load() pays instead, and showing a visible banner
  // again pays nothing.
  if (wasShown || !unit.ready) return;
  const MaxAdInfo ad = info(Format::Banner, adUnitId);
  services_.record("AppLovinMAX", "adRevenuePaid", {{"format", "BANNER"}, {"revenue", ad.revenue}});
  banner.onAdRevenuePaid.invoke(adUnitId, &ad);
}

// Leaves ready as it is, so a later showBanner finds the banner still loaded.
void SandboxAppLovinMax::hideBanner(const std::string& adUnitId) {
  Unit& unit = units_[{Format::Banner, adUnitId}];
  if (note(Format::Banner, "hideBanner", adUnitId, Json::object(), unit.created ? "" : "banner not created"))
    unit.shown = false;
}

void SandboxAppLovinMax::destroyBanner(const std::string& adUnitId) {
  auto it = units_.find({Format::Banner, adUnitId});
  // True only if `it` points at a record, so the iterator is used below only when note() has
  // accepted the call.
  const bool created = it != units_.end() && it->second.created;
  // The fill sequence goes on across banners: only the banner's own state ends.
  if (note(Format::Banner, "destroyBanner", adUnitId, Json::object(), created ? "" : "banner not created"))
    it->second.created = it->second.shown = it->second.ready = it->second.loading = false;
}

void SandboxAppLovinMax::loadBanner(const std::string& adUnitId) { load(Format::Banner, adUnitId); }

// Stays false between showBanner and the first fill, and turns false again if a later load fails,
// since that clears ready.
bool SandboxAppLovinMax::bannerShown(const std::string& adUnitId) const {
  auto it = units_.find({Format::Banner, adUnitId});
  return it != units_.end() && it->second.shown && it->second.ready;
}

}  // namespace dw
