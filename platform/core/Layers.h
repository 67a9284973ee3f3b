#pragma once
// The 32 named layers objects belong to, and masks built from them.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace dw {

using LayerMask = uint32_t;

class Layers {
public:
  static constexpr int kCount = 32;
  Layers();
  void setName(int layer, const std::string& name);
  const std::string& name(int layer) const;
  /// The layer with this name, or -1.
  int nameToLayer(const std::string& name) const;
  /// A mask of the named layers; unknown names are left out.
  LayerMask mask(std::initializer_list<std::string> names) const;
  static LayerMask bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }

private:
  std::array<std::string, kCount> names_;
};

}  // namespace dw
