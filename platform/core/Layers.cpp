/*
 * Keeps a fixed table of layer names in which out-of-range writes are ignored and out-of-range
 * reads give an empty name.
 */
#include "platform/core/Layers.h"

namespace dw {

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

void Layers::setName(int layer, const std::string& name) {
  if (layer >= 0 && layer < kCount) names_[size_t(layer)] = name;
}

const std::string& Layers::name(int layer) const {
  static const std::string none;
  return layer >= 0 && layer < kCount ? names_[size_t(layer)] : none;
}

int Layers::nameToLayer(const std::string& name) const {
  // An empty name would otherwise match the first unnamed slot.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[size_t(i)] == name) return i;
  return -1;
}

LayerMask Layers::mask(std::initializer_list<std::string> names) const {
  LayerMask m = 0;
  // An unknown name gives -1, for which bit returns 0; "Default" and "UI" give 1 | 32 = 33.
  for (auto& n : names) m |= bit(nameToLayer(n));
  return m;
}

}  // namespace dw
