#pragma once
// The game's advert rules. The rewarded slot is here already: a caller that wants a rewarded video
// hands its handler to the advert panel, which answers it once.

#include <functional>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// The panel offering a rewarded video. It is the engine's scene singleton of this kind
/// (SceneSingletons); until one is registered, the engine's stand-in drops every offer uncalled.
class AdvertPanel {
public:
  virtual ~AdvertPanel() = default;
  /// Offers a rewarded video for `amount` of the item shown by `icon`; `resultAction` is answered
  /// once, true when the reward is earned. One offer at a time: a second replaces the first uncalled.
  virtual void ShowAdPanel(const AssetRef<Sprite>& /*icon*/, int /*amount*/,
                           std::function<void(bool)> /*resultAction*/) {}
  /// Withdraws the offer; its handler is dropped uncalled.
  virtual void HideADPopup() {}
  /// Shows a rewarded video for `placement` and answers `MyAdManager::rewardedResultAction` once with
  /// the outcome. The stand-in has no video to show: it answers false at once.
  virtual void showRewarded(const std::string& placement);
};

/// Static entry point of the game's advert rules.
class MyAdManager {
public:
  /// Offers a rewarded video through the current engine's advert panel.
  static void ShowAdPanel(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction);
  /// Withdraws the offer.
  static void HideADPopup();
  /// The handler of whoever asked for a rewarded video; answered once with the outcome and cleared.
  static std::function<void(bool)> rewardedResultAction;
  /// Asks for a rewarded video; the outcome goes to `rewardedResultAction`.
  static void showRewarded(const std::string& placement);
  /// Hands `earned` to the waiting handler, if any, and clears it.
  static void answerRewarded(bool earned);
};

}  // namespace dw
