#include "game/world/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "game/combat/HealthBar.h"
#include "game/combat/HealthSystem.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {

constexpr float kProbeRadius = 0.3f;
constexpr float kProbeDistance = 10;
constexpr float kSerpentDistance = 9.5f;
/// A splash has played out by then; it is removed so entries into water do not pile objects up.
constexpr double kSplashSeconds = 2;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Without an animator the answer is false, so the player then neither swims nor loses stamina.
bool PlayerMovement::flag(const char* name) const {
  return player_.animator && player_.animator->getBool(name);
}

void PlayerMovement::fixedStep() {
  Player& p = player_;
  if (!p.userInteractionEnabled || !p.healthSystem || p.healthSystem->isDead) return;
  Transform& transform = p.transform();
  const float step = float(p.time().deltaTime());
  const glm::vec2 d = p.joystick ? p.joystick->direction() : glm::vec2(0.0f);
  const float length = glm::length(d);
  // Input of length 0.1 or less counts as a released stick: no probe, no turn and no new target.
  if (length > 0.1f) {
    probeGround();
    // Both axes are negated to match the swim push below, which subtracts d. Stick (0, -1) gives 0
    // degrees and (-1, 0) gives 90; the factor turns radians into degrees.
    const float facing = std::atan2(-d.x, -d.y) * 57.29578f;
    transform.setRotation(nlerp(transform.rotation(), eulerToQuat({0, facing, 0}), clamp01(step * 20)));
    if (flag("IsOnWater")) updateStamina(step);
    // The probe above has just refreshed these flags. On land the target keeps the current x and
    // z, so this step changes only the height there.
    if (flag("IsOnWater") || flag("IsOnLake")) {
      p.targetPosition.x -= d.x * Player::SWIM_SPEED;
      p.targetPosition.z -= d.y * Player::SWIM_SPEED;
    }
    if (p.animator) p.animator->setFloat("Speed", length);
  } else {
    // Resting in the sea still uses up swim time.
    if (flag("IsOnWater")) updateStamina(step);
    if (p.animator) p.animator->setFloat("Speed", 0);
  }
  const glm::vec3 position = transform.position();
  // Covers a share of the remaining distance: a step of 0.02 s moves half of it, and steps of 0.04
  // s or more reach the target at once.
  transform.setPosition(position + (p.targetPosition - position) * clamp01(step * 25));
  if (p.swimtime > Player::SWIM_TIME_MAX) drown();
}

void PlayerMovement::probeGround() {
  Player& p = player_;
  // Starting again from the current position keeps swim pushes from piling up over steps, and
  // leaves the height alone when the probe finds nothing.
  p.targetPosition = p.transform().position();
  if (!p.stepRayUpper) return;
  const auto hit = p.engine().service<PhysicsWorld>().sphereCast(
      p.stepRayUpper->transform().position(), kProbeRadius, {0, -1, 0}, kProbeDistance, p.groundLayer, false);
  if (!hit) return;
  float depth = Player::kSwimDepth;
  switch (hit->layer) {
    case Player::kLandLayer:
      depth = 0;
      // onGround still holds the previous result, so the bar is refilled and hidden once, on the
      // step that reaches land.
      if (!p.onGround) {
        p.onGround = true;
        if (p.staminaBar) {
          p.staminaBar->SetHealth(1);
          p.staminaBar->HideHealthBar();
        }
      }
      if (p.animator) {
        p.animator->setBool("IsOnWater", false);
        p.animator->setBool("IsOnLake", false);
      }
      break;
    case Player::kLakeLayer:
      if (p.onGround) {
        p.onGround = false;
        p.invoke([this] { splash(); }, 0.08);
      }
      if (p.animator) p.animator->setBool("IsOnLake", true);
      break;
    case Player::kSeaLayer:
      if (p.onGround) {
        p.onGround = false;
        // Swim time counts from zero on the step from land into the sea.
        p.swimtime = 0;
        p.invoke([this] { splash(); }, 0.08);
      }
      if (p.animator) p.animator->setBool("IsOnWater", true);
      break;
    // Any other layer leaves the flags and the target height as they were.
    default: return;
  }
  p.targetPosition.y = hit->point.y - depth;
}

void PlayerMovement::updateStamina(float step) {
  Player& p = player_;
  p.swimtime += step;
  if (!p.staminaBar) return;
  p.staminaBar->gameObject().setActive(true);
  // The bar shows the share of time left: with a quarter of the maximum spent it stands at 0.75.
  p.staminaBar->SetHealth((Player::SWIM_TIME_MAX - p.swimtime) / Player::SWIM_TIME_MAX);
}

void PlayerMovement::splash() {
  Player& p = player_;
  if (!p.splashPrefab) return;
  if (GameObject* effect = instantiate(*p.splashPrefab.tpl, p.transform().position() + glm::vec3(0, 0.7f, 0),
                                       glm::quat(1, 0, 0, 0)))
    p.engine().destroy(effect, kSplashSeconds);
}

// Kills the player, then places the serpent beside the body on the negative x side. It is
// positioned before it is activated, so it does not appear at its old place first.
void PlayerMovement::drown() {
  Player& p = player_;
  p.Die(true);
  if (GameObject* serpent = p.seaSerpent.get()) {
    const glm::vec3 at = p.transform().position();
    serpent->transform().setPosition({at.x - kSerpentDistance, at.y, at.z});
    serpent->setActive(true);
    if (auto* serpentAnimator = serpent->getComponent<Animator>()) serpentAnimator->setTrigger("Attack");
  }
}

Routine PlayerMovement::oceanSound() {
  Player& p = player_;
  for (;;) {
    float volume = 0;
    if (p.isInsideOceanTrigger) {
      // A start of 20 already means silence, since 15 / 20 - 1 is below 0, so a missing shore line
      // or far points give volume 0. At 10 units the volume is 0.5.
      float nearest = 20;
      if (GameObject* line = p.oceanLine.get())
        for (auto& point : line->children())
          nearest = std::min(nearest, glm::distance(p.transform().position(), point->transform().position()));
      // Full volume within 7.5 units of the shore, silent from 15 on.
      volume = clamp01(15 / nearest - 1);
    }
    // Tweened rather than assigned, so the volume glides between the once-a-second measurements.
    if (AudioSource* source = p.oceanAudioSource.get()) tween::to(source, &AudioSource::volume, volume, 1.0f);
    co_await waitSeconds(1);
  }
}

}  // namespace dw
