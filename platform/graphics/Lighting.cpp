/*
 * Keeps one set of render settings in step with the scene at the back of the engine's list. The
 * constructor and the input phase both go through applySceneSettings, so runtime changes last
 * until the scene or its block differs.
 */
#include "platform/graphics/Lighting.h"

#include "platform/log/Log.h"

namespace dw {

Lighting::Lighting(Engine& engine) : engine_(engine) {
  if (!engine_.scenes().empty()) applySceneSettings(*engine_.scenes().back());
}

void Lighting::applySceneSettings(const Scene& scene) {
  // Recorded before decoding, so a block that fails to load is logged once, not on every input
  // phase.
  appliedScene_ = &scene;
  const Json* block = scene.settings("render");
  appliedBlock_ = block ? *block : Json();
  settings_ = {};
  if (!block) return;
  LoadContext ctx(scene.path().empty() ? scene.name() : scene.path());
  LoadContext::Scope at(ctx, "render");
  // Decoding into a scratch value keeps a failed read from leaving settings_ half filled.
  RenderSettings read;
  try {
    readFields(recordInfo<RenderSettings>(), &read, *block, ctx);
    settings_ = read;
  } catch (const LoadError& e) {
    logError(e.what());
  }
}

void Lighting::onPhase(FramePhase phase) {
  if (phase != FramePhase::Input || engine_.scenes().empty()) return;
  const Scene& active = *engine_.scenes().back();
  // A new scene can reuse a freed scene's address; a different block still gives it away.
  const Json* block = active.settings("render");
  if (&active != appliedScene_ || (block ? *block : Json()) != appliedBlock_) applySceneSettings(active);
}

}  // namespace dw
