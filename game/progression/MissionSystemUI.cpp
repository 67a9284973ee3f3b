#include "game/progression/MissionSystemUI.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "game/production/ObjectMenuItemUI.h"
#include "game/progression/MissionSystem.h"
#include "game/progression/GuidanceTargets.h"
#include "game/progression/Missions.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {

/// The arrow's forward axis straight down.
const glm::quat kPointingDown = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));

}  // namespace

void MissionSystemUI::awake() {
  engine().service<SceneSingletons>().set<MissionSystemUI>(*this);
  if (MissionCanvas) MissionCanvas->setActive(false);
  if (bgrMask) panel = bgrMask->getComponent<RectTransform>();
  loadedAt_ = engine().time().time();
}

float MissionSystemUI::sinceSceneLoaded() const { return float(engine().time().time() - loadedAt_); }

float MissionSystemUI::screenHeightOverWidth() const {
  const glm::vec2 screen = engine().service<UiSystem>().screenSize();
  return screen.x > 0 ? screen.y / screen.x : 0.0f;
}

MissionSystemUI::ArrowGoal MissionSystemUI::arrowGoal(float heightOverWidth) const {
  ArrowGoal goal;
  const glm::vec3 P = player ? player->transform().position() : glm::vec3(0.0f);
  goal.position = P;
  const MissionSystem* chain = getComponent<MissionSystem>();
  const MissionObjective* objective = chain && !chain->objectives.empty() ? &chain->objectives.front() : nullptr;
  if (!objective || !objective->cameraTarget || isOrnamentAnimating) return goal;

  const glm::vec3 T = objective->cameraTarget->transform().position();
  const glm::vec3 C = camFollow ? camFollow->transform().position() : P;
  const glm::vec3 A = arrow ? arrow->transform().position() : P;
  glm::vec3 D = T - C;
  D = glm::length(D) > 0 ? glm::normalize(D) : glm::vec3(0.0f);
  D.y = 0;
  const float E = 2.5f + heightOverWidth * std::abs(D.z);
  const glm::vec3 K = C + D * E;
  const float R = glm::length(T - P) - 0.3f;
  const float bobTime = sinceSceneLoaded();
  goal.scale = 1;

  const ObjectMenuItemUI* item = objective->attachedMenuItem.get();
  const GameObject* entry = item ? &item->gameObject() : nullptr;
  if (entry && entry->activeInHierarchy()) {
    goal.kind = ArrowGoal::Kind::MenuEntry;
    goal.position = entry->transform().position() + glm::vec3(0, 0.6f + arrowIndicatorCurve.evaluate(bobTime), 0);
    goal.rotation = kPointingDown;
    return goal;
  }
  const float toEdge = glm::length(K - P);
  if (toEdge > R && objective->showIndicator) {
    goal.kind = ArrowGoal::Kind::AboveTarget;
    goal.position = {T.x, objective->targetBoundY + arrowIndicatorCurve.evaluate(bobTime), T.z};
    goal.rotation = kPointingDown;
    return goal;
  }
  if (toEdge <= R / 1.5f) {
    goal.kind = ArrowGoal::Kind::Edge;
    goal.position = K;
  } else {
    goal.kind = ArrowGoal::Kind::ShortOfTarget;
    goal.position = T - 2.0f * D;
  }
  const float yaw = 90.0f - glm::degrees(std::atan2(T.z - A.z, T.x - A.x));
  goal.rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
  return goal;
}

void MissionSystemUI::update() {
  if (!arrow) return;
  const ArrowGoal goal = arrowGoal(screenHeightOverWidth());
  arrowLerp = goal.scale;
  const float step = std::min(1.0f, float(engine().time().deltaTime()) * arrowLerpSpeed);
  Transform& t = arrow->transform();
  t.setLocalScale(glm::mix(t.localScale(), glm::vec3(arrowLerp), step));
  t.setPosition(glm::mix(t.position(), goal.position, step));
  t.setRotation(nlerp(t.rotation(), goal.rotation, step));
  bob(goal, step);
}

void MissionSystemUI::bob(const ArrowGoal& goal, float step) {
  if (arrow->children().empty()) return;
  Transform& child = arrow->children().front()->transform();
  if (goal.kind == ArrowGoal::Kind::Edge || goal.kind == ArrowGoal::Kind::ShortOfTarget)
    child.setLocalPosition({0, 0, -0.3f * arrowIndicatorCurve.evaluate(2 * sinceSceneLoaded())});
  else
    child.setLocalPosition(glm::mix(child.localPosition(), glm::vec3(0.0f), step));
}

void MissionSystemUI::ShowPanel(const std::string& objective, float delay, float duration) {
  if (bgrMask) bgrMask->setActive(true);
  show(*this, objective, delay, duration);
}

void MissionSystemUI::OpenPanel(const std::string& objective, float delay, float duration) {
  open(*this, objective, delay, duration, [this] {
    // Cleared first: the check may complete this objective and start the next title change.
    isOrnamentAnimating = false;
    // The next objective may be satisfied already (a product held, a level bought).
    Missions::checkObjective();
  });
}

void MissionSystemUI::setTitle(const std::string& title, bool animate) {
  isOrnamentAnimating = true;
  if (bgrMask) bgrMask->setActive(true);
  constexpr float kDuration = 0.3f;
  if (animate) {
    celebrate();
    close(*this, 1.0f, kDuration);
    invoke([this, title] { OpenPanel(title, 0, kDuration); }, kAnimatedTitleSeconds - kDuration);
  } else {
    close(*this, 0.0f, kDuration);
    invoke([this, title] { OpenPanel(title, 0, kDuration); }, kPlainTitleSeconds - kDuration);
  }
}

void MissionSystemUI::HideMissionUI() {
  if (bgrMask) bgrMask->setActive(false);
}

void MissionSystemUI::ShowAchievementEffect() {
  if (!achievementParticles || !player) return;
  // The quaternion takes w first, so this is the identity: no rotation.
  instantiate(*achievementParticles.tpl, player->transform().position(), glm::quat(1, 0, 0, 0), player.get());
}

void MissionSystemUI::SetArrow2d(RectTransform* rect) {
  if (arrowRect) pointArrowAt(*arrowRect, rect, false);
}

void MissionSystemUI::reflect(TypeBuilder& t) {
  t.field("bgrMask", &MissionSystemUI::bgrMask);
  TitlePanel::reflectParts<MissionSystemUI>(t);
  t.field("player", &MissionSystemUI::player)
      .field("camFollow", &MissionSystemUI::camFollow)
      .field("arrow", &MissionSystemUI::arrow)
      .field("arrowIndicatorCurve", &MissionSystemUI::arrowIndicatorCurve)
      .field("achievementParticles", &MissionSystemUI::achievementParticles)
      .field("MissionCanvas", &MissionSystemUI::MissionCanvas)
      .field("BgrPanel", &MissionSystemUI::BgrPanel)
      .field("arrowRect", &MissionSystemUI::arrowRect)
      .field("isOrnamentAnimating", &MissionSystemUI::isOrnamentAnimating)
      .op("HideMissionUI", &MissionSystemUI::HideMissionUI)
      .op("ShowMissionUI", &MissionSystemUI::ShowMissionUI)
      .op("ShowAchievementEffect", &MissionSystemUI::ShowAchievementEffect);
}

DW_REGISTER_COMPONENT(MissionSystemUI);

}  // namespace dw
