#pragma once
// The mark a swing leaves: a ribbon that sweeps an arc each time its object is switched on, bright
// at its head and fading towards its tail, then fades away behind the head.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Sweeps a ribbon between two radii around the object's origin, in its local x–z plane, from
/// −arc/2 to +arc/2 degrees about its up axis (0 degrees is its forward).
class SwingTrail : public Component {
public:
  /// The head's colour; the ribbon fades from it to transparent over `tailDegrees`.
  Color color{1, 1, 1, 0.8f};
  float innerRadius = 0.3f;
  float outerRadius = 0.9f;
  float arc = 140;
  /// Seconds the head takes over the whole arc.
  float sweepSeconds = 0.25f;
  float tailDegrees = 90;

  /// A cross-section of the ribbon in world space with its opacity; head last.
  struct Edge {
    glm::vec3 inner, outer;
    float alpha;
  };

  static void reflect(TypeBuilder& t);
  /// Each time the object is switched on: a new sweep starts.
  void onEnable() override { elapsed_ = 0; }
  /// Every frame: the sweep advances by the frame's game time.
  void update() override;

  /// Replaces `out` with the ribbon as it stands now; empty before the sweep and once it has faded.
  void edges(std::vector<Edge>& out) const;
  float elapsed() const { return elapsed_; }

private:
  float elapsed_ = 0;
};

}  // namespace dw
