#include "game/trade/MyAdManager.h"

namespace dw {

std::function<void(bool)> MyAdManager::rewardedResultAction;

void MyAdManager::ShowAdPanel(const AssetRef<Sprite>&, int, std::function<void(bool)> resultAction) {
  rewardedResultAction = std::move(resultAction);
}

void MyAdManager::HideADPopup() { rewardedResultAction = nullptr; }

}  // namespace dw
