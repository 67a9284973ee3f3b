#pragma once
// Scene-wide lighting: ambient light, fog and sky, read from the scene file's "render" block and
// changed at runtime by game code (an entrance darkening the ambient light, say):
//   "render": {"ambientIntensity": 1.8, "ambientColor": "#ffffff", "groundAmbientColor": "#c4b8a0",
//              "skyColor": "#87ceeb", "skyHorizonColor": "#d0ecf8",
//              "fog": true, "fogColor": "#c8d8e8", "fogStart": 20, "fogEnd": 80,
//              "shadowMapSize": 1024, "shadowDistance": 22}
// The ambient light comes from the sky: faces turned up get it tinted by the sky, faces turned down
// get it tinted by `groundAmbientColor` (light thrown back by the ground). The sky is drawn as a
// gradient from `skyColor` overhead to the horizon, which is the fog colour while there is fog.

#include "platform/core/Codec.h"
#include "platform/core/Color.h"
#include "platform/core/Engine.h"

namespace dw {

/// The values of a scene's "render" block.
struct RenderSettings {
  float ambientIntensity = 1;
  Color ambientColor{0.4f, 0.4f, 0.45f, 1};
  /// Multiplies the ambient light on faces turned towards the ground.
  Color groundAmbientColor{0.77f, 0.72f, 0.63f, 1};
  /// The sky overhead, behind a camera without a background colour of its own.
  Color skyColor{0.53f, 0.81f, 0.92f, 1};
  /// The sky at the horizon when there is no fog.
  Color skyHorizonColor{0.82f, 0.92f, 0.97f, 1};
  bool fog = false;
  Color fogColor{0.8f, 0.85f, 0.9f, 1};
  /// Linear fog between these camera distances.
  float fogStart = 20;
  float fogEnd = 100;
  /// Texels per side of the sun's shadow map, up to kMaxShadowMapSize; 0 draws soft blobs under small
  /// things instead.
  int shadowMapSize = 1024;
  static constexpr int kMaxShadowMapSize = 4096;
  /// The shadow map covers this many units on each side of where the camera looks.
  float shadowDistance = 22;
  static void reflect(TypeBuilder& t) {
    t.field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("ambientColor", &RenderSettings::ambientColor)
        .field("groundAmbientColor", &RenderSettings::groundAmbientColor)
        .field("skyColor", &RenderSettings::skyColor)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("shadowMapSize", &RenderSettings::shadowMapSize)
        .field("shadowDistance", &RenderSettings::shadowDistance);
  }
};

/// Holds the current render settings; takes a new scene's block when the active scene changes.
class Lighting : public EngineService {
public:
  explicit Lighting(Engine& engine);

  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }
  float ambientIntensity() const { return settings_.ambientIntensity; }
  void setAmbientIntensity(float value) { settings_.ambientIntensity = value; }

  /// Replaces the settings with the scene's block (defaults where it has none). Bad data (a wrong
  /// type, an unknown field, a shadow map size out of range) is logged with the file and field, and
  /// the defaults stay.
  void applySceneSettings(const Scene& scene);
  /// At input: notices a newly active scene.
  void onPhase(FramePhase phase) override;

private:
  Engine& engine_;
  RenderSettings settings_;
  const Scene* appliedScene_ = nullptr;
  Json appliedBlock_;
};

}  // namespace dw
