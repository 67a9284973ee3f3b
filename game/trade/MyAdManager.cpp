#include "game/trade/MyAdManager.h"

#include "platform/core/SceneSingletons.h"

namespace dw {

void MyAdManager::ShowAdPanel(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction) {
  sceneSingleton<AdvertPanel>().ShowAdPanel(icon, amount, std::move(resultAction));
}

void MyAdManager::HideADPopup() { sceneSingleton<AdvertPanel>().HideADPopup(); }

std::function<void(bool)> MyAdManager::rewardedResultAction;

void MyAdManager::showRewarded(const std::string& placement) { sceneSingleton<AdvertPanel>().showRewarded(placement); }

void MyAdManager::answerRewarded(bool earned) {
  // Taken out first: the handler may ask for the next video, or clear the slot itself.
  std::function<void(bool)> handler = std::move(rewardedResultAction);
  rewardedResultAction = nullptr;
  if (handler) handler(earned);
}

void AdvertPanel::showRewarded(const std::string&) { MyAdManager::answerRewarded(false); }

}  // namespace dw
