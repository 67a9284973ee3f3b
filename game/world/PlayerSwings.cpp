#include "game/world/PlayerSwings.h"

#include <vector>

#include "game/combat/HealthSystem.h"
#include "game/production/UpgradeSystem.h"
#include "game/world/Breakable.h"
#include "game/world/Chest.h"
#include "game/world/Crate.h"
#include "game/world/InteractableBase.h"
#include "game/world/LockedDoor.h"
#include "game/world/Player.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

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
  // Each scan in turn; the first that finds anything takes the whole blow.
  auto scan = [&](LayerMask mask) { return physics.overlapSphere(at, Player::kHitRadius, mask); };
  auto each = [](const std::vector<Ref<Collider>>& found, auto&& act) {
    for (const Ref<Collider>& c : found)
      if (c) act(c->gameObject());
  };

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
      if (auto* breakable = o.getComponent<Breakable>()) {
        if (breakable->is2To1) breakable->Break2To1();
        else breakable->Break1();
      } else if (auto* door = o.getComponent<LockedDoor>()) {
        door->BreakLock();
      }
    });
  } else if (auto found = scan(p.maskChests); !found.empty()) {
    each(found, [&self](GameObject& o) {
      if (auto* chest = o.getComponent<Chest>()) chest->interact(&self);
    });
  } else if (auto found = scan(p.maskCrates); !found.empty()) {
    each(found, [&self](GameObject& o) {
      if (auto* crate = o.getComponent<Crate>()) crate->interact(&self);
    });
  }
}

}  // namespace dw
