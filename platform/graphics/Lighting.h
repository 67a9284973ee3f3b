#pragma once
// Scene-wide lighting: ambient light, fog and sky, read from the scene file's "render" block and
// changed at runtime by game code (an entrance darkening the ambient light, say):
//   "render": {"ambientIntensity": 1.8, "ambientColor": "#ffffff", "skyColor": "#87ceeb",
//              "fog": true, "fogColor": "#c8d8e8", "fogStart": 20, "fogEnd": 80}

#include "platform/core/Codec.h"
#include "platform/core/Color.h"
#include "platform/core/Engine.h"

namespace dw {

/// The values of a scene's "render" block.
struct RenderSettings {
  float ambientIntensity = 1;
  Color ambientColor{0.4f, 0.4f, 0.45f, 1};
  /// What the camera clears to when it has no background colour of its own.
  Color skyColor{0.53f, 0.81f, 0.92f, 1};
  bool fog = false;
  Color fogColor{0.8f, 0.85f, 0.9f, 1};
  /// Linear fog between these camera distances.
  float fogStart = 20;
  float fogEnd = 100;
  static void reflect(TypeBuilder& t) {
    t.field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("ambientColor", &RenderSettings::ambientColor)
        .field("skyColor", &RenderSettings::skyColor)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd);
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

  /// Replaces the settings with the scene's block (defaults where it has none). Bad data is
  /// logged with the file and field, and the defaults stay.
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
