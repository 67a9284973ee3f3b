/*
 * Turns the volume the player stands in into a swing, and the swing's hit into effects on nearby
 * objects. The volume's tag picks the animator trigger, the tool to show and the cooldown length;
 * one onCooldown flag on the player blocks all kinds of swing together. The hit does not remember
 * which volume started the swing: it searches around the player afresh, layer mask by layer mask.
 * Some targets are called through their C++ types, others by registered names, so those type,
 * field and operation names must match their registrations.
 */
#include "game/world/PlayerSwings.h"

#include <string>
#include <vector>

#include "game/combat/HealthSystem.h"
#include "game/production/UpgradeSystem.h"
#include "game/world/InteractableBase.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

namespace {

/// A bool field of a component reached by name; false when it has none.
bool boolField(const Component& component, const char* field) {
  // A missing field and a field that is not a boolean both read as false.
  const std::optional<Json> value = readField(component, field);
  return value && value->is_boolean() && value->get<bool>();
}

void callNamed(Component& target, const char* operation, OpArg arg = {}) {
  std::string why;
  // A refused call is logged with the target's type and path, and the remaining targets still get
  // their turn.
  if (!callOperation(target, operation, std::move(arg), &why))
    logError("Hit: " + target.typeName() + " on '" + target.gameObject().path() + "': " + why);
}

}  // namespace

void PlayerSwings::start(const GameObject& volume) {
  Player& p = player_;
  // Swings are dropped during a cooldown, not queued; a volume that still holds the player simply
  // asks again.
  if (p.onCooldown || (p.healthSystem && p.healthSystem->isDead)) return;
  if (volume.compareTag("Tree")) {
    p.startRoutine(cooldown(p.cd_chop));
    showTool(false);
    if (p.animator) p.animator->setTrigger("Chop");
  } else if (volume.compareTag("Mine")) {
    // Mining needs a pickaxe above level 0. Otherwise the hint is shown and the method returns
    // before the tool or the animator changes.
    if (!p.pickaxe || p.pickaxe->currentLevel <= 0) {
      p.showInsufficientInventory(true, p.pickaxeIcon);  // no cooldown: asked again every step
      return;
    }
    p.startRoutine(cooldown(p.cd_mine));
    showTool(true);
    if (p.animator) {
      p.animator->resetTrigger("Mine");
      p.animator->setTrigger("Mine");
    }
  } else if (volume.compareTag("Enemy") || volume.compareTag("Breakable") || volume.compareTag("Container")) {
    // These three tags share one attack, made with the axe in hand.
    p.startRoutine(cooldown(p.cd_attack));
    showTool(false);
    if (p.animator) p.animator->setTrigger("Attack");
  }
}

// Clears a trigger that no transition has used yet; a swing already playing goes on, and the
// cooldown keeps running. Leaving a mine also hides the missing pickaxe hint.
void PlayerSwings::leave(const GameObject& volume) {
  Player& p = player_;
  if (volume.compareTag("Tree")) {
    if (p.animator) p.animator->resetTrigger("Chop");
  } else if (volume.compareTag("Mine")) {
    if (p.animator) p.animator->resetTrigger("Mine");
    p.showInsufficientInventory(false);
  } else if (volume.compareTag("Enemy") || volume.compareTag("Breakable")) {
    if (p.animator) p.animator->resetTrigger("Attack");
  }
  // Leaving a chest ("Container") keeps a pending attack.
}

Routine PlayerSwings::cooldown(float seconds) {
  player_.onCooldown = true;
  co_await waitSeconds(seconds);
  player_.onCooldown = false;
}

void PlayerSwings::showTool(bool pickaxeInHand) {
  // The two tools get opposite states, so at most one of them is shown; either may be absent.
  if (player_.axe) player_.axe->gameObject().setActive(!pickaxeInHand);
  if (player_.pickaxe) player_.pickaxe->gameObject().setActive(pickaxeInHand);
}

void PlayerSwings::hit() {
  Player& p = player_;
  PhysicsWorld& physics = p.engine().service<PhysicsWorld>();
  const glm::vec3 at = p.transform().position();
  GameObject& self = p.gameObject();
  // Each scan in turn; the first that finds anything takes the whole blow. Breakables, doors,
  // chests and crates are reached by their registered type names and operations.
  auto scan = [&](LayerMask mask) { return physics.overlapSphere(at, Player::kHitRadius, mask); };
  auto each = [](const std::vector<Ref<Collider>>& found, auto&& act) {
    // The references are tested one by one because acting on one target may destroy another in the
    // list.
    for (const Ref<Collider>& c : found)
      if (c) act(c->gameObject());
  };

  // What ends the chain is a collider on the mask, not a target that could react: an enemy
  // collider without a HealthSystem still keeps the blow from interactables, breakables, chests
  // and crates.
  if (auto found = scan(p.maskEnemies); !found.empty()) {
    each(found, [&p](GameObject& o) {
      if (auto* health = o.getComponent<HealthSystem>()) health->TakeDamage(p.attackDamage, false);
    });
  } else if (auto found = scan(p.maskInteractables); !found.empty()) {
    each(found, [&self](GameObject& o) {
      if (auto* node = o.getComponent<InteractableBase>()) node->interact(&self);
    });
  } else if (auto found = scan(p.maskBreakables); !found.empty()) {
    each(found, [](GameObject& o) {
      // One component per object is called, looked for in the order breakable, one-piece door,
      // two-piece door. The breakable's is2To1 field chooses which of its break operations runs.
      if (Component* breakable = o.getComponent("Breakable"))
        callNamed(*breakable, boolField(*breakable, "is2To1") ? "Break2To1" : "Break1");
      else if (Component* door = o.getComponent("DoorOnePiece")) callNamed(*door, "BreakLock");
      else if (Component* door2 = o.getComponent("DoorTwoPiece")) callNamed(*door2, "BreakLock");
    });
  } else if (auto found = scan(p.maskChests); !found.empty()) {
    each(found, [&self](GameObject& o) {
      if (Component* chest = o.getComponent("Chest")) callNamed(*chest, "interact", Ref<GameObject>(&self));
    });
  } else if (auto found = scan(p.maskCrates); !found.empty()) {
    // Crates come last, so they are struck only when the four scans before found nothing.
    each(found, [&self](GameObject& o) {
      if (Component* crate = o.getComponent("Crate")) callNamed(*crate, "interact", Ref<GameObject>(&self));
    });
  }
}

}  // namespace dw
