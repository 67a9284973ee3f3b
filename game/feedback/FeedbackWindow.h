#pragma once
// Windows made at run time from a resource template named after their root component
// ("NewResourcePopup", "MessageCanvas").

#include <string>

#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace dw {

/// A new window from the resource template `name`, its root object named `name` (not "(Clone)"), or
/// null with an error saying what is wrong and what was not shown (`lost`).
template <class Root>
Root* openFeedbackWindow(const char* name, const std::string& lost) {
  const Template* tpl = TemplateLibrary::find(name, nullptr);
  if (!tpl) {
    logError(std::string(name) + ": no resource template \"" + name + "\"; not shown: " + lost);
    return nullptr;
  }
  GameObject* object = instantiate(*tpl);
  Root* root = object ? object->getComponent<Root>() : nullptr;
  if (!root) {
    logError(std::string(name) + ": the root of template \"" + name + "\" lacks the " + name +
             " component; not shown: " + lost);
    if (object) object->engine().destroy(object);
    return nullptr;
  }
  object->setName(name);
  return root;
}

}  // namespace dw
