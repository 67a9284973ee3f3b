/*
 * Answers each show request before the call returns: the manager's events go first, the reward
 * ahead of the close, then the callback, which may be empty.
 */
#include "sdk/core/DummyAdManager.h"

#include "platform/log/Log.h"

namespace kiln {

void DummyAdManager::Initialize() { dw::logInfo("Dummy Ad Manager Initialization."); }

void DummyAdManager::ShowInterstitial(const std::string&, InterstitialVideoResult callback) {
  InterstitialClosed.invoke(true);
  if (callback) callback(true);
}

void DummyAdManager::ShowRewardedVideo(const std::string& placement, RewardedVideoResult callback) {
  RewardedVideoRewarded.invoke(placement);
  RewardedVideoClosed.invoke(true);
  if (callback) callback(true);
}

}  // namespace kiln
