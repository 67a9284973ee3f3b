#include "game/world/Breakable.h"

#include "game/progression/Missions.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace dw {

void Breakable::Break1() {
  if (!strikeWhole()) return;
  finalBreak();
  if (mainCollider) engine().destroy(mainCollider.get());
  if (GameObject* stack = stackedPieces.get()) {
    for (auto& child : stack->children()) {
      if (auto* rb = child->getComponent<Rigidbody>()) {
        rb->setUseGravity(true);
        rb->setKinematic(false);
      }
      engine().destroy(child.get(), kPieceLifetime);
    }
  }
  Missions::checkObjective();
}

void Breakable::Break2To1() {
  if (!open()) return;
  hitFeedback();
  if (GameObject* piece = currentPiece()) {
    const auto& halves = piece->children();
    for (size_t i = 0; i < halves.size() && i < 2; ++i)
      push(*halves[i], transform(), force, torque, 2.0f, false, kPieceLifetime, piece);
  }
  if (!lastPiece()) return;
  finalBreak();
  if (mainCollider) engine().destroy(mainCollider.get());
  Missions::checkObjective();
}

void Breakable::showBrokenExtras() {
  if (mainCollider) engine().destroy(mainCollider.get());
  if (GameObject* stack = stackedPieces.get())
    for (auto& child : stack->children()) engine().destroy(child.get());
}

void Breakable::reflect(TypeBuilder& t) {
  t.base<BreakableBase>()
      .field("mainCollider", &Breakable::mainCollider)
      .field("stackedPieces", &Breakable::stackedPieces)
      .field("is2To1", &Breakable::is2To1)
      .op("Break1", &Breakable::Break1)
      .op("Break2To1", &Breakable::Break2To1);
}

DW_REGISTER_COMPONENT(Breakable);

}  // namespace dw
