/*
 * Finds an object's work menu by casting its components to the interface, with a shared default so
 * callers need no null check.
 */
#include "game/production/WorkMenu.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace dw {

WorkMenu& WorkMenu::on(const GameObject* object) {
  if (object)
    for (const std::unique_ptr<Component>& component : object->components())
      if (auto* menu = dynamic_cast<WorkMenu*>(component.get())) return *menu;
  static WorkMenu none;  // keeps no state
  return none;
}

}  // namespace dw
