#include "game/feedback/NewResourcePopup.h"

#include <algorithm>

#include "game/feedback/FeedbackWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {
constexpr const char* kPopupTemplate = "NewResourcePopup";
constexpr float kSlideSeconds = 0.3f;
constexpr float kPopupShownY = -400, kPopupLeaveY = -500;
constexpr float kPopupLeaveLead = 0.15f;  // the banner starts to leave this long before the fade
constexpr float kPopupFadeSeconds = 0.3f;
constexpr float kRayDegreesPerSecond = -30;
}  // namespace

std::vector<Ref<NewResourcePopup>> NewResourcePopup::queueList;

void NewResourcePopup::reflect(TypeBuilder& t) {
  t.field("bgrRect", &NewResourcePopup::bgrRect)
      .field("itemImage", &NewResourcePopup::itemImage)
      .field("canvasGroup", &NewResourcePopup::canvasGroup)
      .field("messageText", &NewResourcePopup::messageText)
      .field("rayRect", &NewResourcePopup::rayRect);
}

void NewResourcePopup::show(const AssetRef<InventoryItem>& item, float duration) {
  if (!item || item->isFirstUsed()) return;
  item->setFirstUsed(true);
  NewResourcePopup* popup = openFeedbackWindow<NewResourcePopup>(kPopupTemplate, item->title + " discovered");
  if (!popup) return;
  popup->prepare(item, duration);
  queueList.emplace_back(popup);
  showFirstWaiting();
}

void NewResourcePopup::showFirstWaiting() {
  std::erase_if(queueList, [](const Ref<NewResourcePopup>& p) { return !p || p->gameObject().destroyPending(); });
  if (!queueList.empty() && !queueList.front()->shown_) queueList.front()->showPopup();
}

void NewResourcePopup::prepare(const AssetRef<InventoryItem>& shown, float seconds) {
  item = shown;
  duration = seconds;
  if (Image* image = itemImage.get()) image->setSprite(item->itemSpriteHD ? item->itemSpriteHD : item->itemSprite);
  if (Text* text = messageText.get()) text->setText(item->title + " discovered");
  if (RectTransform* banner = bgrRect.get()) banner->gameObject().setActive(false);
}

void NewResourcePopup::showPopup() {
  shown_ = true;
  RectTransform* banner = bgrRect.get();
  if (!banner) {
    finish();
    return;
  }
  banner->gameObject().setActive(true);
  banner->setAnchoredPosition({0, banner->sizeDelta.y});
  tween::anchoredPositionY(*banner, kPopupShownY, kSlideSeconds).setEase(Ease::OutBack).onComplete([self = Ref<NewResourcePopup>(this)] {
    if (!self) return;
    if (RectTransform* b = self->bgrRect.get())
      tween::anchoredPositionY(*b, kPopupLeaveY, kSlideSeconds).setDelay(std::max(0.0f, self->duration - kPopupLeaveLead));
    CanvasGroup* group = self->canvasGroup.get();
    if (!group) {
      self->invoke([self] { if (self) self->finish(); }, self->duration);
      return;
    }
    tween::fade(*group, 0, kPopupFadeSeconds).setDelay(self->duration).onComplete([self] {
      if (self) self->finish();
    });
  });
}

void NewResourcePopup::finish() {
  std::erase_if(queueList, [this](const Ref<NewResourcePopup>& p) { return !p || p.get() == this; });
  engine().destroy(&gameObject());
  showFirstWaiting();
}

void NewResourcePopup::update() {
  if (RectTransform* rays = rayRect.get()) rays->transform().rotate({0, 0, kRayDegreesPerSecond * float(time().deltaTime())});
}

DW_REGISTER_COMPONENT(NewResourcePopup);

}  // namespace dw
