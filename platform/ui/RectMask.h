#pragma once
// Clips a widget subtree to a rectangle.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// The widgets on this object and below it draw, and take the pointer, only inside this object's
/// rectangle (inside every such rectangle above them, when masks nest). A scroll view's viewport
/// carries one.
class RectMask : public Component {
public:
  static void reflect(TypeBuilder&) {}
};

}  // namespace dw
