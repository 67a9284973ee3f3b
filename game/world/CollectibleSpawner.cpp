/*
 * Throws a batch of pickups into the air from a temporary object. The static spawn() creates that
 * object from a template and passes the order to init(), which schedules launch(); launch()
 * creates the pickups, starts each one's own flight, kicks it and finally destroys the launcher.
 * The units on offer are spawnCount times itemValue, so callers choose between many small pickups
 * and one large one.
 */
#include "game/world/CollectibleSpawner.h"

#include "game/inventory/InventorySystem.h"
#include "game/world/CollectibleScript.h"
#include "game/world/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"

namespace dw {

void CollectibleSpawner::init(Player* _owner, InventorySystem* _source, int _spawnCount, int _itemValue,
                              int _index) {
  owner = _owner;
  source = _source;
  spawnCount = _spawnCount;
  itemValue = _itemValue;
  index = _index;
  // launch() reads the fields when the delay ends, so they must stay as set here until then.
  invoke([this] { launch(); }, 0.01);
}

void CollectibleSpawner::launch() {
  const Transform& at = transform();
  Random& random = engine().random();
  // A count of zero or an unset template skips the loop, and the launcher still removes itself
  // below.
  for (int i = 0; i < spawnCount && objectPrefab; ++i) {
    GameObject* pickup = instantiate(*objectPrefab.tpl);
    if (!pickup) break;
    // The flight opens with a wait of at least 0.35 s, so the placement and kick below take effect
    // before it drops the body.
    if (auto* script = pickup->getComponent<CollectibleScript>())
      script->init(owner.get(), source.get(), itemValue, index);
    pickup->transform().setPosition(at.position() + at.up() * spawnPointY);
    if (auto* body = pickup->getComponent<Rigidbody>()) {
      const float r1 = random.range(-force, force);
      const float r2 = random.range(-force, force);
      // At the default force of 200 the upward part is 300, while the forward and right parts each
      // fall between -200 and 200, so pickups rise together but scatter.
      body->addForce(at.up() * (force * 1.5f) + at.forward() * r1 + at.right() * r2);
      const float r3 = random.range(-torque, torque);
      const float r4 = random.range(-torque, torque);
      body->addTorque(glm::vec3(0, 0, 1) * r3 + glm::vec3(1, 0, 0) * r4);
    }
  }
  engine().destroy(&gameObject());
}

void CollectibleSpawner::reflect(TypeBuilder& t) {
  t.field("owner", &CollectibleSpawner::owner)
      .field("source", &CollectibleSpawner::source)
      .field("objectPrefab", &CollectibleSpawner::objectPrefab)
      .field("spawnCount", &CollectibleSpawner::spawnCount)
      .field("itemValue", &CollectibleSpawner::itemValue)
      .field("spawnPointY", &CollectibleSpawner::spawnPointY)
      .field("index", &CollectibleSpawner::index)
      .field("force", &CollectibleSpawner::force)
      .field("torque", &CollectibleSpawner::torque);
}

DW_REGISTER_COMPONENT(CollectibleSpawner);

bool CollectibleSpawner::spawn(const TemplateRef& prefab, const Transform& at, Player* owner,
                               InventorySystem* source, int spawnCount, int itemValue, int index) {
  if (!prefab) return false;
  GameObject* launcher = instantiate(*prefab.tpl, at.position(), at.rotation());
  auto* spawner = launcher ? launcher->getComponent<CollectibleSpawner>() : nullptr;
  if (!spawner) {
    logError("template '" + prefab.tpl->name + "' has no CollectibleSpawner");
    return false;
  }
  spawner->init(owner, source, spawnCount, itemValue, index);
  return true;
}

}  // namespace dw
