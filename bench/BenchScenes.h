#pragma once
// What the renderer benchmarks share: the desktop player opened for measuring, and the stress scene.

#include <malloc.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/render/DesktopPlayer.h"

namespace dw {

/// The desktop player at 1280x720 without sound or rumble, offscreen or in a window, at `renderScale`
/// (0: the player's own choice); null with `error` filled when none opens.
inline std::unique_ptr<DesktopPlayer> openBenchPlayer(Engine& engine, bool offscreen, std::string& error,
                                                      float renderScale = 0) {
  // Mesa reallocates a large buffer every frame; keep it from going back to the system each time.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  PlayerOptions options;
  options.window.offscreen = offscreen;
  options.useDevices = false;
  options.renderScale = renderScale;
  WindowError failure;
  auto player = DesktopPlayer::open(engine, options, failure);
  if (!player) error = failure.message;
  return player;
}

/// Shapes of every primitive kind on a 45 x 45 grid, a ground and a sun with shadows, seen from
/// above like the island. Always builds (true), so it can stand for a scene loader.
inline bool buildStressScene(Engine& engine) {
  Scene& scene = engine.createScene("Stress");
  GameObject& camera = scene.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.transform().setPosition({0, 30, -45});
  camera.transform().setEulerAngles({40, 0, 0});
  camera.addComponent<Camera>()->useSkyColor = true;
  GameObject& sun = scene.createObject("Sun");
  sun.transform().setEulerAngles({50, 30, 0});
  sun.addComponent<Light>()->shadows = LightShadows::Hard;
  GameObject& ground = scene.createObject("Ground");
  auto* plane = ground.addComponent<MeshRenderer>();
  plane->shape = MeshShape::Plane;
  plane->size = {120, 1, 120};
  plane->color = {0.3f, 0.6f, 0.3f, 1};
  const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule, MeshShape::Cone};
  for (int i = 0; i < 1999; ++i) {
    GameObject& o = scene.createObject("Shape " + std::to_string(i));
    o.transform().setPosition({float(i % 45 - 22) * 2.2f, 0.6f, float(i / 45 - 22) * 2.2f});
    o.transform().setEulerAngles({0, float(i * 37 % 360), 0});
    auto* r = o.addComponent<MeshRenderer>();
    r->shape = shapes[i % 5];
    r->size = glm::vec3(1.0f);
    r->color = {0.3f + 0.1f * float(i % 7), 0.4f, 0.9f - 0.1f * float(i % 5), 1};
  }
  return true;
}

}  // namespace dw
