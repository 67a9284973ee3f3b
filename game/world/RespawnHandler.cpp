#include "game/world/RespawnHandler.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

void RespawnHandler::start() { startRoutine(countdown()); }

Routine RespawnHandler::countdown() {
  co_await waitSeconds(respawnTime);
  // A thing inside a hidden area regrows when the area is shown again; one that is gone never does.
  co_await waitUntil([this] { return !objectToRespawn || objectToRespawn->activeInHierarchy(); });
  if (objectToRespawn) onRespawn.invoke();
  engine().destroy(&gameObject());
}

void RespawnHandler::reflect(TypeBuilder& t) {
  t.field("type", &RespawnHandler::type)
      .field("objectToRespawn", &RespawnHandler::objectToRespawn)
      .field("respawnTime", &RespawnHandler::respawnTime)
      .field("onRespawn", &RespawnHandler::onRespawn);
}

DW_REGISTER_COMPONENT(RespawnHandler);

RespawnHandler* RespawnHandler::begin(const TemplateRef& prefab, GameObject* parent, GameObject& object,
                                      float respawnTime, std::function<void()> respawn) {
  if (!prefab) return nullptr;
  GameObject* timer = instantiate(*prefab.tpl, parent);
  auto* handler = timer ? timer->getComponent<RespawnHandler>() : nullptr;
  if (!handler) return nullptr;
  handler->objectToRespawn = &object;
  handler->respawnTime = respawnTime;
  handler->onRespawn.addListener(object, std::move(respawn));  // ends with the regrowing object
  return handler;
}

}  // namespace dw
