#pragma once
// Writes the state of every object in scene-data form: for state dumps and tests.

#include "platform/core/TypeRegistry.h"

namespace dw {

class Engine;
class GameObject;

/// {"path", "activeSelf", "activeInHierarchy", "position", "rotation", "scale", "components": [...]}
/// with world position, Euler rotation and local scale.
Json dumpObject(const GameObject& object);
/// {"objects": [...]} for every object of every scene, in scene order.
Json dumpScene(const Engine& engine);

}  // namespace dw
