/*
 * Forwards offers and withdrawals to the current engine's advert panel, moving the result handler
 * along instead of copying it.
 */
#include "game/trade/MyAdManager.h"

#include "platform/core/SceneSingletons.h"

namespace dw {

void MyAdManager::ShowAdPanel(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction) {
  sceneSingleton<AdvertPanel>().ShowAdPanel(icon, amount, std::move(resultAction));
}

void MyAdManager::HideADPopup() { sceneSingleton<AdvertPanel>().HideADPopup(); }

}  // namespace dw
