#pragma once
// The game's advert rules. The rewarded slot is here already: a caller that wants a rewarded video
// leaves its handler in `rewardedResultAction` and the advert flow answers it once.

#include <functional>

#include "platform/assets/Resources.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// Static entry point of the game's advert rules.
class MyAdManager {
public:
  /// The handler waiting for a rewarded video: true when the reward is earned. One at a time; a
  /// second request replaces the first without calling it.
  static std::function<void(bool)> rewardedResultAction;

  /// Offers a rewarded video for `amount` of the item shown by `icon`; `resultAction` waits for it.
  static void ShowAdPanel(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction);
  /// Withdraws the offer; its handler is dropped uncalled.
  static void HideADPopup();
};

}  // namespace dw
