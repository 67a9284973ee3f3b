/*
 * Drives the shared life of a resource node: each hit takes one piece and launches one pickup, and
 * a timer brings everything back. interact() asks the derived kind for tool level, sound and
 * effect, while the stock, the piece count and the clock are handled here. The clock starts at the
 * first hit of a cycle, not the last, so regrowth can come while pieces still stand. RespawnInit()
 * then refills the stock, restores the count and shows the pieces before the node is reachable
 * again. piecesRemaining is both the hit guard and the index of the next piece to go.
 */
#include "game/world/InteractableBase.h"

#include <algorithm>
#include <cassert>

#include "game/feedback/AudioManager.h"
#include "game/inventory/InventorySystem.h"
#include "game/world/CollectibleSpawner.h"
#include "game/world/Player.h"
#include "game/world/RespawnHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/tween/Tweens.h"

namespace dw {

void InteractableBase::awake() {
  if (GameObject* handlers = engine().find("RespawnHandlers")) respawnHandlersTransform = handlers;
  trigger = getComponent<CapsuleCollider>();
  // Read while the trigger is still in place; setReachable() needs it to undo the parking.
  if (trigger) defTriggerCenter = trigger->center();
  piecesRemaining = int(pieces.size());
  inventorySystem_ = getComponent<InventorySystem>();
  if (!inventorySystem_ || inventorySystem_->containers.empty())
    logError("resource node '" + gameObject().path() + "' needs an InventorySystem with a stack");
}

void InteractableBase::interact(GameObject* _interactor) {
  if (piecesRemaining <= 0) return;
  Player* player = _interactor ? _interactor->getComponent<Player>() : nullptr;
  assert(player && "a node is hit by the player's object");
  if (!player) return;
  engine().service<Haptics>().play(HapticPattern::Light);

  const int level = std::max(0, toolLevel(*player));  // a tool never initialised counts as not owned
  const int count = int(pieces.size());
  if (inventorySystem_ && !inventorySystem_->containers.empty()) {
    // A higher tool level refills the stock to the new need; the stock is never lowered.
    InventoryItemContainer& stock = inventorySystem_->containers.front();
    // Enough for a full cycle at this level: level 2, five pieces and 3 units per hit need 30, and
    // five hits launch 6 each. A fullAmount of 15 left from level 1 is raised to 30, and the
    // current amount is filled up with it.
    const int need = level * count * resourcesEveryHit;
    if (stock.fullAmount < need) stock.amount = stock.fullAmount = need;
  }
  if (AudioManager::instance) AudioManager::instance->PlaySFX(hitSound());
  if (decalPrefab) placeDecal(*player);
  // One pickup carries the whole yield of the hit, so a higher tool level makes it worth more
  // rather than adding pickups.
  CollectibleSpawner::spawn(collectibleSpawnerPrefab, transform(), player, inventorySystem_.get(), 1,
                            resourcesEveryHit * level, 0);

  // With five pieces standing this is index 4. An empty entry still uses up its hit.
  if (GameObject* piece = pieces[size_t(piecesRemaining - 1)].get()) removePiece(*piece);
  const int before = piecesRemaining--;
  // A node with a single piece also takes this branch: its trigger stays in place, and the check
  // at the top turns further hits away until regrowth.
  if (before == count) {
    // The first hit of a cycle starts the regrowth clock and never counts as using the node up.
    startRespawnTimer();
    shakeAll();
  } else if (piecesRemaining == 0) {
    setReachable(false);
  } else {
    shakeAll();
  }
}

void InteractableBase::RespawnInit() { startRoutine(Respawn()); }

Routine InteractableBase::Respawn() {
  if (inventorySystem_ && !inventorySystem_->containers.empty()) inventorySystem_->containers.front().reset();
  piecesRemaining = int(pieces.size());
  // The list is passed by reference and read across several waits, so it has to be a member that
  // lives as long as the routine.
  co_await regrowPieces(pieces, [this](GameObject& piece) { Shake(piece); });
  setReachable(true);
}

Routine InteractableBase::regrowPieces(const std::vector<Ref<GameObject>>& pieces,
                                       std::function<void(GameObject&)> shake) {
  for (auto& ref : pieces) {
    if (GameObject* piece = ref.get()) {
      piece->setActive(true);
      // Pieces grow to a scale of exactly 1, so they need that scale in the scene to come back
      // unchanged.
      tween::scale(piece->transform(), 1.0f, 0.2f).setEase(Ease::OutSine);
      shake(*piece);
    }
    // Empty entries wait too, so five entries take 0.5 s in every case.
    co_await waitSeconds(0.1);
  }
}

void InteractableBase::setReachable(bool reachable) {
  // Parking moves the trigger's centre away and leaves the collider itself enabled.
  if (trigger) trigger->setCenter(reachable ? defTriggerCenter : Collider::kParkedCenter);
}

void InteractableBase::startRespawnTimer() {
  RespawnHandler::begin(respawnHandlerPrefab, respawnHandlersTransform.get(), gameObject(), respawnTime,
                        [self = Ref<InteractableBase>(this)] {
                          if (self) self->RespawnInit();
                        });
}

void InteractableBase::shakeAll() {
  for (auto& ref : pieces)
    if (GameObject* piece = ref.get()) Shake(*piece);
}

void InteractableBase::removePiece(GameObject& piece) {
  tween::scale(piece.transform(), 0.0f, 0.1f).setEase(Ease::Linear).onComplete([p = Ref<GameObject>(&piece)] {
    // Hidden only once the shrink has finished, or the piece would vanish at once; the reference
    // covers a piece destroyed in between.
    if (p) p->setActive(false);
  });
}

void InteractableBase::reflect(TypeBuilder& t) {
  t.field("pieces", &InteractableBase::pieces)
      .field("collectibleSpawnerPrefab", &InteractableBase::collectibleSpawnerPrefab)
      .field("decalPrefab", &InteractableBase::decalPrefab)
      .field("respawnHandlerPrefab", &InteractableBase::respawnHandlerPrefab)
      .field("respawnHandlersTransform", &InteractableBase::respawnHandlersTransform)
      .field("colliderInteractable", &InteractableBase::colliderInteractable)
      .field("piecesRemaining", &InteractableBase::piecesRemaining)
      .field("respawnTime", &InteractableBase::respawnTime)
      .field("resourcesEveryHit", &InteractableBase::resourcesEveryHit)
      .op("interact", &InteractableBase::interact)
      .op("RespawnInit", &InteractableBase::RespawnInit);
}

DW_REGISTER_COMPONENT(InteractableBase);

}  // namespace dw
