#pragma once
// The game's advert rules: the paced interstitial, the single rewarded slot through which a watched
// video reaches whoever asked for it, the fallback when no video is ready, and the advert offer panel
// that slides in at an advert chest. Callers use the static operations; they go to the current
// engine's rules (the `MyAdManager` of its scene), so every engine starts with a clean slot and timer.

#include <functional>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Sprite.h"

namespace dw {

class RectTransform;

/// The advert rules as callers reach them. It is the engine's scene singleton of this kind
/// (SceneSingletons); until one is registered, the engine's stand-in drops every offer and request
/// uncalled.
class AdvertPanel {
public:
  virtual ~AdvertPanel() = default;
  /// Offers a rewarded video for `amount` of the item shown by `icon`; `resultAction` takes the
  /// rewarded slot (a handler already there is dropped uncalled).
  virtual void offer(const AssetRef<Sprite>& /*icon*/, int /*amount*/, std::function<void(bool)> /*resultAction*/) {}
  /// Withdraws the offer; the slot's handler is dropped uncalled.
  virtual void withdraw() {}
  /// Puts `resultAction` into the rewarded slot, replacing (uncalled) whatever was there.
  virtual void setRewardedResultAction(std::function<void(bool)> /*resultAction*/) {}
  /// Plays a rewarded video for the handler in the slot, or falls back when none is ready.
  virtual void playRewarded(const std::string& /*placement*/) {}
};

/// One in the scene. Its static operations are the game's entry to adverts.
class MyAdManager : public Component, public AdvertPanel {
public:
  static constexpr float kDefaultInterstitialInterval = 90;
  /// Taken off the timer when no interstitial is ready, so the next attempt comes this much later.
  static constexpr float kRetrySeconds = 5;
  static constexpr float kPanelShownY = -1800;
  static constexpr float kPanelHiddenY = 520;

  // --- the static entry points ---
  /// Offers a rewarded video through the offer panel; `resultAction` is answered once.
  static void ShowAdPanel(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction);
  static void HideADPopup();
  /// Plays a rewarded video for the handler already in the slot (the offer panel's button).
  static void showRewarded(const std::string& placement);
  /// Puts `resultAction` in the slot and plays a rewarded video for it: it is answered once, true
  /// when the reward is earned, false when nothing could be shown.
  static void showRewarded(const std::string& placement, std::function<void(bool)> resultAction);

  /// The interstitial interval: the remote "InterstitialInterval", read anew at every use.
  static float ADCD();

  // --- the rules of this engine ---
  /// Shows an interstitial if one is ready; `result` is kept for its close in any case.
  bool showInterstitial(const std::string& placement, std::function<void(bool)> result);
  float timePassedSinceLastAD() const { return timePassedSinceLastAD_; }
  bool hasRewardedResultAction() const { return bool(rewardedResultAction_); }

  /// First activation: Initialize (registers as the engine's advert rules and for the interstitial's
  /// close; the offer panel "ADPanel" is found at its first use).
  void awake() override;
  /// The interstitial pacing, on scaled time.
  void update() override;
  void Initialize();
  void RegisterToEvents();
  /// For teardown; the registration also ends with this component.
  void UnregisterFromEvents();

  void offer(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction) override;
  void withdraw() override;
  void setRewardedResultAction(std::function<void(bool)> resultAction) override;
  void playRewarded(const std::string& placement) override;

  static void reflect(TypeBuilder& t);

private:
  void onRewardedDone(bool success);
  void onInterstitialClosed(bool shown);
  /// Calls the slot's handler (if any) with `outcome`, the slot emptied first: the handler may hide
  /// the panel or ask for another video without touching the call under way.
  void answerRewarded(bool outcome);
  void slidePanelOut();
  /// The scene's "ADPanel", or null (logged).
  RectTransform* offerPanel();

  std::function<void(bool)> interstitialResultAction_;
  std::function<void(bool)> rewardedResultAction_;
  float timePassedSinceLastAD_ = 0;
  Ref<RectTransform> adPanel_;
  Subscription interstitialClosed_;
};

}  // namespace dw
