/*
 * Derives a fading ribbon from a single clock. update advances elapsed_, enabling the object
 * resets it, and edges works out head, tail and opacity from it on each call, so no ribbon state
 * is kept between frames.
 */
#include "platform/graphics/SwingTrail.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

namespace {
constexpr float kDegreesPerEdge = 5;
}

void SwingTrail::reflect(TypeBuilder& t) {
  t.field("color", &SwingTrail::color)
      .field("innerRadius", &SwingTrail::innerRadius)
      .field("outerRadius", &SwingTrail::outerRadius)
      .field("arc", &SwingTrail::arc)
      .field("sweepSeconds", &SwingTrail::sweepSeconds)
      .field("tailDegrees", &SwingTrail::tailDegrees);
}

void SwingTrail::update() { elapsed_ += float(time().deltaTime()); }

void SwingTrail::edges(std::vector<Edge>& out) const {
  out.clear();
  if (sweepSeconds <= 0 || arc <= 0 || tailDegrees <= 0) return;
  const float start = -arc * 0.5f;
  // The head stops at the arc's end; the tail runs on at the same pace until it reaches it.
  const float travelled = arc * elapsed_ / sweepSeconds;
  const float head = start + std::min(travelled, arc);
  // With the defaults at 0.25 s, the head stands at 70 degrees and the tail at -20; at about 0.41
  // s the tail also reaches 70 and nothing is left.
  const float tail = start + travelled - tailDegrees;
  const float from = std::max(start, tail);
  if (head - from <= 1e-3f) return;
  const glm::mat4 world = transform().localToWorldMatrix();
  // Rounding up keeps steps within 5 degrees: a 12 degree ribbon gets 3 steps and 4 edges.
  const int steps = std::max(1, int(std::ceil((head - from) / kDegreesPerEdge)));
  for (int i = 0; i <= steps; ++i) {
    const float a = from + (head - from) * float(i) / float(steps);
    const float r = glm::radians(a);
    const glm::vec3 d(std::sin(r), 0, std::cos(r));
    out.push_back({glm::vec3(world * glm::vec4(d * innerRadius, 1)), glm::vec3(world * glm::vec4(d * outerRadius, 1)),
                   color.a * std::clamp((a - tail) / tailDegrees, 0.0f, 1.0f)});
  }
}

DW_REGISTER_COMPONENT(SwingTrail);

}  // namespace dw
