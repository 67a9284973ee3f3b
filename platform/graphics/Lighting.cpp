#include "platform/graphics/Lighting.h"

#include "platform/log/Log.h"

namespace dw {

Lighting::Lighting(Engine& engine) : engine_(engine) {
  if (!engine_.scenes().empty()) applySceneSettings(*engine_.scenes().back());
}

void Lighting::applySceneSettings(const Scene& scene) {
  appliedScene_ = &scene;
  const Json* block = scene.settings("render");
  appliedBlock_ = block ? *block : Json();
  settings_ = {};
  if (!block) return;
  LoadContext ctx(scene.path().empty() ? scene.name() : scene.path());
  LoadContext::Scope at(ctx, "render");
  RenderSettings read;
  try {
    readFields(recordInfo<RenderSettings>(), &read, *block, ctx);
    if (read.shadowMapSize < 0 || read.shadowMapSize > RenderSettings::kMaxShadowMapSize) {
      LoadContext::Scope field(ctx, "field shadowMapSize");
      ctx.fail(std::to_string(read.shadowMapSize) + " is not a shadow map size (0 to " +
               std::to_string(RenderSettings::kMaxShadowMapSize) + " texels)");
    }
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
