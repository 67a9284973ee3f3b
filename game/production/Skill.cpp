#include "game/production/Skill.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {
constexpr float kFoldSeconds = 0.3f;

/// The image of the third child of `rect`'s object, if any.
Image* thirdChildImage(GameObject& object) {
  const auto& children = object.children();
  return children.size() > 2 ? children[2]->getComponent<Image>() : nullptr;
}
}  // namespace

Ref<SkillSystem> SkillSystem::instance;

void SkillSystem::reflect(TypeBuilder& t) {
  t.field("movementSpeedBuff", &SkillSystem::movementSpeedBuff).field("chopBuff", &SkillSystem::chopBuff);
}

DW_REGISTER_COMPONENT(SkillSystem);

void Skill::reflect(TypeBuilder& t) {
  t.field("onStart", &Skill::onStart)
      .field("onEnd", &Skill::onEnd)
      .field("progressImage", &Skill::progressImage)
      .field("duration", &Skill::duration)
      .field("percentageData", &Skill::percentageData)
      .field("iconSprite", &Skill::iconSprite)
      .field("bigIcon", &Skill::bigIcon)
      .field("iconTextString", &Skill::iconTextString)
      .field("bigIconText", &Skill::bigIconText)
      .op("Gain", &Skill::Gain);
}

StoredDeadline Skill::deadline() const {
  return StoredDeadline(engine().store(), engine().service<SystemClock>(), gameObject().name() + "remainingSeconds");
}

int Skill::remainingSeconds() const { return int(std::ceil(deadline().remaining())); }

float Skill::percentage() const { return deadline().running() ? percentageData : 0.0f; }

void Skill::start() {
  selfRect = getComponent<RectTransform>();
  GameObject* row = gameObject().parent();
  parentRect = row ? row->getComponent<RectTransform>() : nullptr;
  if (selfRect) {
    startSize = selfRect->sizeDelta;
    selfRect->setSizeDelta({0.0f, 0.0f});
  }
  if (deadline().running()) cooldownCoroutine = startRoutine(Cooldown());
  else deadline().clear();
}

void Skill::Gain() {
  deadline().start(duration);
  if (cooldownCoroutine) stopRoutine(cooldownCoroutine);
  cooldownCoroutine = startRoutine(Cooldown());
}

Routine Skill::resizeBadge(glm::vec2 size) {
  if (!selfRect) co_return;
  tween::kill(&selfRect->gameObject());
  const Tween fold = tween::sizeDelta(*selfRect, size, kFoldSeconds).onUpdate([row = parentRect] {
    if (row) LayoutRebuilder::forceRebuild(*row);
  });
  auto folding = [fold] { return fold.isActive(); };
  co_await waitWhile(folding);
}

Routine Skill::Cooldown() {
  // The announcement: the big icon and its caption in the middle of the screen, flying into the row.
  if (bigIconText)
    if (Text* caption = bigIconText->getComponent<Text>()) caption->setText(iconTextString);
  if (bigIcon)
    if (Image* icon = thirdChildImage(bigIcon->gameObject())) icon->setSprite(iconSprite);
  if (Image* icon = thirdChildImage(gameObject())) icon->setSprite(iconSprite);
  Tween step;
  auto stepping = [&step] { return step.isActive(); };
  if (bigIcon) {
    step = tween::scale(bigIcon->transform(), 1.0f, 0.3f).setEase(Ease::OutBack);
    co_await waitWhile(stepping);
  }
  if (bigIconText) {
    step = tween::scale(bigIconText->transform(), 1.0f, 0.3f).setEase(Ease::OutBack);
    co_await waitWhile(stepping);
  }
  co_await waitSeconds(1.5);
  if (bigIconText) {
    step = tween::scale(bigIconText->transform(), 0.0f, 0.3f).setEase(Ease::InBack);
    co_await waitWhile(stepping);
  }
  if (bigIcon) {
    tween::scale(bigIcon->transform(), 0.2f, 0.5f).setEase(Ease::InSine);
    step = tween::anchoredPosition(*bigIcon, {0.0f, 0.0f}, 0.5f).setEase(Ease::InSine);
    co_await waitWhile(stepping);
    if (bigIcon) {
      tween::kill(bigIcon->transform());
      bigIcon->transform().setLocalScale(glm::vec3(0.0f));
      bigIcon->setAnchoredPosition(kBigIconHome);
    }
  }
  if (bigIconText) bigIconText->setAnchoredPosition(kCaptionHome);
  co_await resizeBadge(startSize);

  // The bonus, counted down on the wall clock; a boost gained again while it runs keeps its bonus.
  if (!applied_) {
    applied_ = true;
    onStart.invoke(percentage() + 1);
  }
  for (;;) {
    const double left = deadline().remaining();
    if (progressImage) progressImage->setFillAmount(duration > 0 ? float(left / duration) : 0.0f);
    if (left <= 0) break;
    const double toNext = left - std::floor(left);
    co_await waitSeconds(toNext > 0 ? toNext : 1.0);
  }
  deadline().clear();
  applied_ = false;
  onEnd.invoke(1.0f);
  co_await resizeBadge({0.0f, 0.0f});
}

DW_REGISTER_COMPONENT(Skill);

}  // namespace dw
