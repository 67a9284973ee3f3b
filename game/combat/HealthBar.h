#pragma once
// The small bar above a character: its health, or the player's swimming stamina.

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Image;

/// One colour of the bar's gradient, at a fill fraction.
struct GradientKey {
  float time = 0;
  Color color;
  static void reflect(TypeBuilder& t) {
    t.field("time", &GradientKey::time).field("color", &GradientKey::color);
  }
};

/// A fill bar with a border and a glow: its first three children are the fill image, the border
/// and the glow image.
class HealthBar : public Component {
public:
  /// Bar colour by fill fraction, keys in rising `time`; empty keeps the image's colour.
  std::vector<GradientKey> gradient;

  /// Finds the fill, border and glow among the children; reports any that are missing.
  void awake() override;

  /// Shows the bar at `fraction` (0..1), coloured from the gradient.
  void SetHealth(float fraction);
  /// Shows the bar and animates it from `start` to `end` over `duration` seconds (in-out sine).
  void TweenBar(float start, float end, float duration);
  void ShowHealthBar();
  void HideHealthBar();
  /// Lights the glow up and fades it out again (0.5 s in, 0.5 s out).
  void Glow();

  /// The fill image, or null when the bar has none.
  Image* fill() const { return bar.get(); }

  static void reflect(TypeBuilder& t);

private:
  void findParts();
  Color colorAt(float fraction) const;
  void showFill(float fraction);

  bool partsFound_ = false;
  Ref<Image> bar;
  Ref<GameObject> border;
  Ref<Image> glow;
};

}  // namespace dw
