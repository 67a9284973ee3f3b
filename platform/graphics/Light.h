#pragma once
// A light source on an object: the sun (directional, shining along the object's forward) or a lamp
// (point, lighting a sphere around the object).

#include "platform/core/Codec.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace dw {

enum class LightType { Directional, Point };
DW_ENUM_NAMES(LightType, "Directional", "Point")

enum class LightShadows { None, Hard, Soft };
DW_ENUM_NAMES(LightShadows, "None", "Hard", "Soft")

/// Lights the scene while enabled on an active object.
class Light : public Component {
public:
  LightType type = LightType::Directional;
  Color color;
  float intensity = 1;
  /// Point lights fade to nothing at this distance.
  float range = 10;
  LightShadows shadows = LightShadows::None;

  static void reflect(TypeBuilder& t);

  void setIntensity(float value) { intensity = value; }
  /// Hard shadows when on, none when off.
  void setShadowsEnabled(bool on) { shadows = on ? LightShadows::Hard : LightShadows::None; }
};

}  // namespace dw
