/*
 * Plays the hit and regrowth of a node that keeps no stock and knows no player. Both entry points
 * go through hit(), which borrows the piece removal of InteractableBase and the shake of
 * InteractableTree. Here the wait starts when the last piece goes, inside the component's own
 * routine, so a half-cut node stays as it is.
 */
#include "game/world/InteractableObject.h"

#include "game/world/InteractableBase.h"
#include "game/world/InteractableTree.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"

namespace dw {

void InteractableObject::awake() {
  trigger = getComponent<CapsuleCollider>();
  if (trigger) defTriggerCenter = trigger->center();
  piecesRemaining = int(pieces.size());
}

void InteractableObject::CutTree() { hit(true); }

void InteractableObject::HitMine() { hit(false); }

void InteractableObject::hit(bool withDecal) {
  if (piecesRemaining <= 0) return;
  const glm::vec3 at = transform().position();
  const glm::quat facing = transform().rotation();
  if (withDecal && decalPrefab) instantiate(*decalPrefab.tpl, at, facing);
  // Nothing is passed to the new object: it gets no owner, source or count from this node.
  if (collectibleSpawnerPrefab) instantiate(*collectibleSpawnerPrefab.tpl, at, facing);
  if (GameObject* piece = pieces[size_t(piecesRemaining - 1)].get()) InteractableBase::removePiece(*piece);
  // With three pieces, the first two hits shake the node and the third parks the trigger and
  // starts the wait.
  if (--piecesRemaining == 0) {
    if (trigger) trigger->setCenter(Collider::kParkedCenter);
    startRoutine(Respawn());
  } else {
    for (auto& ref : pieces)
      if (GameObject* piece = ref.get()) InteractableTree::shakePiece(*piece);
  }
}

Routine InteractableObject::Respawn() {
  co_await waitSeconds(kRespawnSeconds);
  piecesRemaining = int(pieces.size());
  co_await InteractableBase::regrowPieces(pieces, InteractableTree::shakePiece);
  // Comes after the whole regrowth: with five pieces, 20 + 5 * 0.1 = 20.5 s after the last one
  // went.
  if (trigger) trigger->setCenter(defTriggerCenter);
}

void InteractableObject::reflect(TypeBuilder& t) {
  t.field("pieces", &InteractableObject::pieces)
      .field("collectibleSpawnerPrefab", &InteractableObject::collectibleSpawnerPrefab)
      .field("decalPrefab", &InteractableObject::decalPrefab)
      .field("piecesRemaining", &InteractableObject::piecesRemaining)
      .op("CutTree", &InteractableObject::CutTree)
      .op("HitMine", &InteractableObject::HitMine);
}

DW_REGISTER_COMPONENT(InteractableObject);

}  // namespace dw
