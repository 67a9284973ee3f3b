#include "game/production/SawmillAnimation.h"

#include "game/production/Crafter.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {
constexpr float kLogGrowSeconds = 0.2f;
constexpr float kLogSlideSeconds = 1.7f;
constexpr float kLogSlide = -1.5f;
}  // namespace

void SawmillAnimation::reflect(TypeBuilder& t) {
  t.field("saw", &SawmillAnimation::saw)
      .field("log", &SawmillAnimation::log)
      .field("sparks", &SawmillAnimation::sparks)
      .field("sawRotateSpeed", &SawmillAnimation::sawRotateSpeed)
      .op("onCraftStart", &SawmillAnimation::onCraftStart)
      .op("onCraftCompleted", &SawmillAnimation::onCraftCompleted);
}

void SawmillAnimation::start() {
  if (isActive && !looping_) startRoutine(Animate());
}

void SawmillAnimation::update() {
  if (!isActive || !saw) return;
  Transform& blade = saw->transform();
  blade.setLocalRotation(blade.localRotation() * glm::quat(glm::radians(sawRotateSpeed)));
}

void SawmillAnimation::onCraftStart(Crafter&) {
  if (!gameObject().activeInHierarchy()) return;
  isActive = true;
  if (!looping_) startRoutine(Animate());
}

void SawmillAnimation::onCraftCompleted(Crafter&) { isActive = false; }

Routine SawmillAnimation::Animate() {
  looping_ = true;
  while (log) {
    Transform& t = log->transform();
    const glm::vec3 from = t.position();
    tween::scale(t, 1.0f, kLogGrowSeconds).setEase(Ease::InOutSine);
    co_await waitSeconds(kLogGrowSeconds);
    if (!log) break;
    tween::moveLocalAxis(t, Axis::Z, kLogSlide, kLogSlideSeconds).setRelative();
    if (sparks) sparks->setActive(true);
    co_await waitSeconds(kLogSlideSeconds);
    if (sparks) sparks->setActive(false);
    if (!log) break;
    tween::scale(t, 0.0f, kLogGrowSeconds).setEase(Ease::InOutSine);
    co_await waitSeconds(kLogGrowSeconds);
    if (!log) break;
    log->transform().setPosition(from);
    if (!isActive) break;
  }
  looping_ = false;
}

DW_REGISTER_COMPONENT(SawmillAnimation);

}  // namespace dw
