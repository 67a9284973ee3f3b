#pragma once
// Resizes a rectangle to what its layout group needs.

#include "platform/core/Codec.h"
#include "platform/core/Component.h"

namespace dw {

enum class FitMode { Unconstrained, PreferredSize };
DW_ENUM_NAMES(FitMode, "Unconstrained", "PreferredSize")

/// Sits beside a LayoutGroup; each fitted axis takes the group's preferred size at every layout.
class ContentSizeFitter : public Component {
public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  static void reflect(TypeBuilder& t);

  /// Resizes now; nothing happens without a layout group beside it.
  void fit();
};

}  // namespace dw
