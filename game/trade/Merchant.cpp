#include "game/trade/Merchant.h"

#include <array>
#include <cmath>

#include "game/world/LockedDoor.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace dw {

namespace {
constexpr float kGateTurnSeconds = 0.1f;
constexpr float kStandTurnSeconds = 0.3f;
constexpr double kFirstCheerSeconds = 1.5;
constexpr double kSecondCheerSeconds = 4.5;
}  // namespace

void Merchant::awake() { animator = getComponent<Animator>(); }

Merchant::State Merchant::state() const { return State(engine().store().getInt(kStateKey, Caged)); }

void Merchant::setState(State s) { engine().store().setInt(kStateKey, s); }

void Merchant::start() {
  const State stored = state();
  if (stored == Caged) {
    trigger("Caged");
    return;
  }
  trigger("Free");
  if (stored == AtStand) {
    transform().setPosition(defaultPosition);
    transform().setEulerAngles(defaultRotation);
    if (GameObject* b = bubble.get()) b->setActive(false);
    return;
  }
  // Stopped on the way to the gate or waiting there: he waits at the spot now, and a door that
  // opened meanwhile (it swings open silently on a restart) sends him on.
  transform().setPosition(waitingPosition);
  if (stored == RunningToGate) setState(Waiting);
  if (LockedDoor* door = villageDoor.get(); door && door->isBroken()) OpenVillageDoor();
}

void Merchant::MerchantOutOfCage() {
  if (state() != Caged || gateRun_) return;  // a cage opens once
  gateRun_ = startRoutine(runToGate());
}

void Merchant::OpenVillageDoor() {
  villageDoorIsOpen = true;
  if (state() != Waiting || standRun_) return;
  stopRoutine(gateRun_);
  startRunToStand();
}

void Merchant::startRunToStand() { standRun_ = startRoutine(runToStand()); }

Routine Merchant::runToGate() {
  setState(RunningToGate);
  showBubbleIcon(0);
  trigger("Free");
  turnTowards(kGateApproach, kGateTurnSeconds);
  setSpeed(1);
  co_await reach(kGateApproach, kGateReach);

  turnTowards(waitingPosition, kGateTurnSeconds);
  setSpeed(0);
  trigger("Victory1");
  co_await waitSeconds(kFirstCheerSeconds);
  trigger("Victory2");
  co_await waitSeconds(kSecondCheerSeconds);

  showBubbleIcon(1);
  setSpeed(1);
  turnTowards(waitingPosition, kGateTurnSeconds);
  co_await reach(waitingPosition, kGateReach);

  setSpeed(0);
  turnTowards(kVillageEntrance, kGateTurnSeconds);
  setState(Waiting);
  if (villageDoorIsOpen) startRunToStand();
}

Routine Merchant::runToStand() {
  setState(AtStand);
  setSpeed(1);
  const std::array<glm::vec3, 3> path = {kVillageEntrance, kPathToStand, defaultPosition};
  for (const glm::vec3& point : path) {
    turnTowards(point, kStandTurnSeconds);
    co_await reach(point, kStandReach);
  }
  setSpeed(0);
  tween::kill(transform());
  transform().setEulerAngles(defaultRotation);
  if (GameObject* b = bubble.get()) b->setActive(false);
}

Routine Merchant::reach(glm::vec3 point, float within) {
  co_await waitUntil([this, point, within] { return glm::distance(transform().position(), point) < within; });
}

void Merchant::turnTowards(const glm::vec3& point, float seconds) {
  const glm::vec3 from = transform().position();
  const float dx = point.x - from.x, dz = point.z - from.z;
  if (dx * dx + dz * dz < 1e-8f) return;
  tween::kill(transform());
  tween::rotate(transform(), {0, glm::degrees(std::atan2(dx, dz)), 0}, seconds);
}

void Merchant::setSpeed(float speed) {
  if (Animator* a = animator.get()) a->setFloat("Speed", speed);
}

void Merchant::trigger(const char* name) {
  if (Animator* a = animator.get()) a->setTrigger(name);
}

void Merchant::showBubbleIcon(size_t index) {
  if (GameObject* b = bubble.get()) b->setActive(true);
  if (Image* icon = bubbleIcon.get(); icon && index < bubbleIcons.size()) icon->sprite = bubbleIcons[index];
}

void Merchant::reflect(TypeBuilder& t) {
  t.field("bubble", &Merchant::bubble)
      .field("bubbleIcon", &Merchant::bubbleIcon)
      .field("bubbleIcons", &Merchant::bubbleIcons)
      .field("villageDoor", &Merchant::villageDoor)
      .op("MerchantOutOfCage", &Merchant::MerchantOutOfCage)
      .op("OpenVillageDoor", &Merchant::OpenVillageDoor);
}

DW_REGISTER_COMPONENT(Merchant);

}  // namespace dw
