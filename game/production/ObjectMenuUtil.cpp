#include "game/production/ObjectMenuUtil.h"

#include "game/production/ObjectMenuUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneLoadWait.h"
#include "platform/core/SceneSingletons.h"
#include "platform/log/Log.h"

namespace dw {

void ObjectMenuUtil::syncAll() { sceneSingleton<WorkMenus>().syncAll(); }

void ObjectMenuRegistry::awake() {
  engine().service<SceneSingletons>().set<WorkMenus>(*this);
  startRoutine(collectOnce());
}

void ObjectMenuRegistry::onDestroy() { engine().service<SceneSingletons>().clear<WorkMenus>(*this); }

Routine ObjectMenuRegistry::collectOnce() {
  co_await waitNextSceneLoaded(engine());
  // Menus list every object, inactive ones included, in scene order.
  for (ObjectMenuUI* menu : engine().findObjectsOfType<ObjectMenuUI>(true)) allMenus.emplace_back(menu);
  syncAll();
  logInfo("RuntimeMethodLoad: After first Scene loaded and ObjectMenuUI syncAll invoked");
}

void ObjectMenuRegistry::syncAll() {
  // A sync can start jobs whose callbacks sync again; the list itself never changes after collection.
  for (size_t i = 0; i < allMenus.size(); ++i)
    if (ObjectMenuUI* menu = allMenus[i].get(); menu && menu->gameObject().activeInHierarchy()) menu->sync();
}

DW_REGISTER_COMPONENT(ObjectMenuRegistry);

}  // namespace dw
