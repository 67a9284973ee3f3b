/*
 * Exposes a light's settings as reflected fields and its two setters as named operations, then
 * registers the component type.
 */
#include "platform/graphics/Light.h"

namespace dw {

void Light::reflect(TypeBuilder& t) {
  t.field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("shadows", &Light::shadows)
      .op("SetIntensity", &Light::setIntensity)
      .op("SetShadowsEnabled", &Light::setShadowsEnabled);
}

DW_REGISTER_COMPONENT(Light);

}  // namespace dw
