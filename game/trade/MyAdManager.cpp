#include "game/trade/MyAdManager.h"

#include "game/trade/RewardVideoButton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"
#include "sdk/core/KilnCore.h"

namespace dw {

namespace {
constexpr float kPanelInSeconds = 0.5f;
constexpr float kPanelOutSeconds = 0.3f;

/// The `index`th child of `object`, or null.
GameObject* childAt(GameObject* object, size_t index) {
  if (!object || object->children().size() <= index) return nullptr;
  return object->children()[index].get();
}
}  // namespace

// --- the static entry points ---

void MyAdManager::ShowAdPanel(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction) {
  sceneSingleton<AdvertPanel>().offer(icon, amount, std::move(resultAction));
}

void MyAdManager::HideADPopup() { sceneSingleton<AdvertPanel>().withdraw(); }

void MyAdManager::showRewarded(const std::string& placement) { sceneSingleton<AdvertPanel>().playRewarded(placement); }

void MyAdManager::showRewarded(const std::string& placement, std::function<void(bool)> resultAction) {
  AdvertPanel& rules = sceneSingleton<AdvertPanel>();
  rules.setRewardedResultAction(std::move(resultAction));
  rules.playRewarded(placement);
}

float MyAdManager::ADCD() {
  return kiln::KilnCore::RemoteConfigManager().GetFloat("InterstitialInterval", kDefaultInterstitialInterval);
}

// --- lifecycle ---

void MyAdManager::awake() { Initialize(); }

void MyAdManager::Initialize() {
  engine().service<SceneSingletons>().set<AdvertPanel>(*this);
  RegisterToEvents();
}

void MyAdManager::RegisterToEvents() {
  interstitialClosed_ =
      kiln::KilnCore::AdManager().InterstitialClosed.addListener([this](bool shown) { onInterstitialClosed(shown); });
}

void MyAdManager::UnregisterFromEvents() { interstitialClosed_.reset(); }

// --- interstitials ---

void MyAdManager::update() {
  timePassedSinceLastAD_ += float(time().deltaTime());
  if (timePassedSinceLastAD_ > ADCD()) {
    timePassedSinceLastAD_ -= kRetrySeconds;
    showInterstitial("", nullptr);
  }
}

bool MyAdManager::showInterstitial(const std::string& placement, std::function<void(bool)> result) {
  interstitialResultAction_ = result;
  kiln::IAdManager& ads = kiln::KilnCore::AdManager();
  if (!ads.IsInterstitialAvailable()) return false;
  timePassedSinceLastAD_ = 0;
  ads.ShowInterstitial(placement, [result = std::move(result)](bool shown) {
    if (result) result(shown);
  });
  return true;
}

void MyAdManager::onInterstitialClosed(bool shown) {
  std::function<void(bool)> action = std::move(interstitialResultAction_);
  interstitialResultAction_ = nullptr;
  if (action) action(shown);
}

// --- rewarded videos ---

void MyAdManager::setRewardedResultAction(std::function<void(bool)> resultAction) {
  rewardedResultAction_ = std::move(resultAction);
}

void MyAdManager::playRewarded(const std::string& placement) {
  kiln::IAdManager& ads = kiln::KilnCore::AdManager();
  if (ads.IsRewardedAvailable()) {
    ads.ShowRewardedVideo(placement, [self = Ref<MyAdManager>(this)](bool success) {
      if (self) self->onRewardedDone(success);
    });
    return;
  }
  if (ads.IsInterstitialAvailable()) {
    // Something is shown instead, but nothing is earned: the waiting handler is dropped.
    timePassedSinceLastAD_ = 0;
    rewardedResultAction_ = nullptr;
    ads.ShowInterstitial("", nullptr);
  } else {
    answerRewarded(false);
    RewardVideoButton::restartAll(engine());
  }
  slidePanelOut();
}

void MyAdManager::onRewardedDone(bool success) {
  timePassedSinceLastAD_ = 0;
  answerRewarded(success);
  RewardVideoButton::restartAll(engine());
  // Only the panel goes: a handler may already have filled the slot again for its next video.
  if (success) slidePanelOut();
}

void MyAdManager::answerRewarded(bool outcome) {
  std::function<void(bool)> action = std::move(rewardedResultAction_);
  rewardedResultAction_ = nullptr;
  if (action) action(outcome);
}

// --- the offer panel ---

void MyAdManager::offer(const AssetRef<Sprite>& icon, int amount, std::function<void(bool)> resultAction) {
  rewardedResultAction_ = std::move(resultAction);
  RectTransform* panel = offerPanel();
  if (!panel) return;
  GameObject* content = childAt(&panel->gameObject(), 0);
  if (GameObject* amountText = childAt(content, 1))
    if (Text* text = amountText->getComponent<Text>()) text->setText(std::to_string(amount));
  if (GameObject* iconHolder = childAt(content, 2))
    if (Image* image = iconHolder->getComponentInChildren<Image>(true)) image->sprite = icon;
  tween::kill(&panel->gameObject());
  tween::anchoredPositionY(*panel, kPanelShownY, kPanelInSeconds).setEase(Ease::OutBack);
}

void MyAdManager::withdraw() {
  slidePanelOut();
  rewardedResultAction_ = nullptr;
}

RectTransform* MyAdManager::offerPanel() {
  // Looked up at first use: objects below this one are not active yet while it wakes.
  if (!adPanel_) {
    if (GameObject* panel = engine().find("ADPanel")) adPanel_ = panel->getComponent<RectTransform>();
    if (!adPanel_) logWarning("MyAdManager: no \"ADPanel\" with a rectangle in the scene; the advert is offered unseen");
  }
  return adPanel_.get();
}

void MyAdManager::slidePanelOut() {
  if (RectTransform* panel = offerPanel()) {
    tween::kill(&panel->gameObject());
    tween::anchoredPositionY(*panel, kPanelHiddenY, kPanelOutSeconds).setEase(Ease::InSine);
  }
}

void MyAdManager::reflect(TypeBuilder& t) {
  // The offer panel's own controls are wired to these in the scene data.
  t.op("HideADPopup", &MyAdManager::withdraw).op("showRewarded", &MyAdManager::playRewarded);
}

DW_REGISTER_COMPONENT(MyAdManager);

}  // namespace dw
