#include "game/world/BreakableBase.h"

#include "game/feedback/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

constexpr int kHitSound = 2;
constexpr glm::vec3 kEffectLift{0.0f, 0.7f, 0.0f};

}  // namespace

bool BreakableBase::isBroken() const { return engine().store().getInt(uniqueId) == 1; }

void BreakableBase::setBroken(bool broken) const { engine().store().setInt(uniqueId, broken ? 1 : 0); }

bool BreakableBase::completed(const MissionObjective&) const { return isBroken(); }

bool BreakableBase::open() const {
  return dependentObjectiveId.empty() || engine().store().getInt(dependentObjectiveId) != 0;
}

void BreakableBase::hitFeedback() {
  engine().service<Haptics>().play(HapticPattern::Medium);
  if (AudioManager::instance) AudioManager::instance->PlaySFX(kHitSound);
  if (hitEffectPrefab) instantiate(*hitEffectPrefab.tpl, transform().position() + kEffectLift, glm::quat(1, 0, 0, 0));
}

GameObject* BreakableBase::currentPiece() const {
  return hitCount >= 0 && hitCount < int(breakablePieces.size()) ? breakablePieces[size_t(hitCount)].get() : nullptr;
}

bool BreakableBase::lastPiece() {
  if (hitCount < int(breakablePieces.size()) - 1) {
    ++hitCount;
    return false;
  }
  return true;
}

void BreakableBase::push(GameObject& body, const Transform& frame, float force, float torque, float k,
                         bool kinematicOff, double removeAfter, GameObject* removed) {
  Engine& engine = body.engine();
  if (auto* rb = body.getComponent<Rigidbody>()) {
    rb->setUseGravity(true);
    if (kinematicOff) rb->setKinematic(false);
    const float r = engine.random().range(-100.0f, 100.0f);
    rb->addForce(frame.forward() * force + frame.up() * (force * k) + frame.right() * r);
    const float r1 = engine.random().range(-torque, torque);
    const float r2 = engine.random().range(-torque, torque);
    rb->addTorque(glm::vec3(0, 0, 1) * r1 + glm::vec3(1, 0, 0) * r2);
  }
  if (!body.children().empty())
    if (auto* collider = body.children().front()->getComponent<Collider>()) collider->setEnabled(true);
  engine.destroy(removed ? removed : &body, removeAfter);
}

bool BreakableBase::strikeWhole() {
  if (!open()) return false;
  hitFeedback();
  if (GameObject* piece = currentPiece()) push(*piece, transform(), force, torque, 0.5f, true, kPieceLifetime);
  if (!lastPiece()) return false;
  if (AudioManager::instance) AudioManager::instance->PlaySFX(sfxIndex);
  return true;
}

void BreakableBase::showBroken() {
  breakablePieces.clear();
  for (auto& o : destroyObjects)
    if (o) engine().destroy(o.get());
  for (auto& o : enableObjects)
    if (o) o->setActive(true);
  if (auto* own = getComponent<Collider>()) engine().destroy(own);
}

void BreakableBase::finalBreak() {
  showBroken();
  setBroken(true);
}

void BreakableBase::start() {
  if (!isBroken()) return;
  for (auto& o : breakablePieces)
    if (o) engine().destroy(o.get());
  showBroken();
  showBrokenExtras();
}

void BreakableBase::reflect(TypeBuilder& t) {
  t.field("uniqueId", &BreakableBase::uniqueId)
      .field("breakablePieces", &BreakableBase::breakablePieces)
      .field("hitCount", &BreakableBase::hitCount)
      .field("hitEffectPrefab", &BreakableBase::hitEffectPrefab)
      .field("destroyObjects", &BreakableBase::destroyObjects)
      .field("enableObjects", &BreakableBase::enableObjects)
      .field("force", &BreakableBase::force)
      .field("torque", &BreakableBase::torque)
      .field("dependentObjectiveId", &BreakableBase::dependentObjectiveId)
      .field("sfxIndex", &BreakableBase::sfxIndex);
}

DW_REGISTER_COMPONENT(BreakableBase);

}  // namespace dw
