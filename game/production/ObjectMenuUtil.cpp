/*
 * Passes a refresh request on to the scene's work menus singleton.
 */
#include "game/production/ObjectMenuUtil.h"

#include "platform/core/SceneSingletons.h"

namespace dw {

void ObjectMenuUtil::syncAll() { sceneSingleton<WorkMenus>().syncAll(); }

}  // namespace dw
