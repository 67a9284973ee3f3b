#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace dw {

namespace {
std::pair<float, float> verticalSpan(const std::array<glm::vec3, 4>& corners) {
  float lo = corners[0].y, hi = corners[0].y;
  for (const glm::vec3& c : corners) {
    lo = std::min(lo, c.y);
    hi = std::max(hi, c.y);
  }
  return {lo, hi};
}

/// Writes the rectangle model of `rect` and of every rectangle above it into their transforms, top
/// down, so that world corners are current even before this frame's layout pass (rows just made).
void syncFromRoot(RectTransform* rect) {
  if (!rect) return;
  syncFromRoot(rect->parentRect());
  rect->syncTransform();
}
}  // namespace

void ScrollRect::reflect(TypeBuilder& t) {
  t.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .op("scrollBy", &ScrollRect::scrollBy)
      .op("setVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
}

bool ScrollRect::extents(Extents& out) const {
  RectTransform* c = content.get();
  if (!c) return false;
  RectTransform* view = viewport ? viewport.get() : gameObject().getComponent<RectTransform>();
  if (!view) return false;
  syncFromRoot(view);
  syncFromRoot(c);
  std::tie(out.viewBottom, out.viewTop) = verticalSpan(view->worldCorners());
  std::tie(out.contentBottom, out.contentTop) = verticalSpan(c->worldCorners());
  const GameObject* parent = c->gameObject().parent();
  out.scale = parent ? parent->transform().lossyScale().y : 1.0f;
  return std::abs(out.scale) > 1e-6f;
}

void ScrollRect::moveContent(float world, float scale) {
  // Skips tiny corrections, so the clamp run each frame leaves settled content alone.
  if (std::abs(world) < 1e-4f) return;
  RectTransform& c = *content;
  c.setAnchoredPosition(c.anchoredPosition + glm::vec2(0, world / scale));
}

void ScrollRect::scrollBy(float units) {
  Extents e;
  if (!extents(e)) return;
  // The farthest the content may go either way from where it is.
  const float slack = std::max(0.0f, (e.contentTop - e.contentBottom) - (e.viewTop - e.viewBottom));
  const float topOffset = e.contentTop - e.viewTop;  // 0 at the top, `slack` at the bottom
  // With an offset of 30, a slack of 100 and a scale of 2, scrolling by 50 units wants 130 and is
  // held to 100: the content moves 70 world units, or 35 of its parent's.
  const float wanted = std::clamp(topOffset + units * e.scale, 0.0f, slack);
  moveContent(wanted - topOffset, e.scale);
}

void ScrollRect::dragBy(float pixels) {
  // Under a screen-space canvas world units are pixels.
  Extents e;
  if (extents(e)) scrollBy(pixels / e.scale);
}

void ScrollRect::scrollWheel(float notches) { scrollBy(-notches * scrollSensitivity); }

// A zero move still passes through the clamp, which pulls stray content back.
void ScrollRect::clampContent() { scrollBy(0); }

float ScrollRect::verticalNormalizedPosition() const {
  Extents e;
  if (!extents(e)) return 1.0f;
  const float slack = (e.contentTop - e.contentBottom) - (e.viewTop - e.viewBottom);
  if (slack <= 1e-4f) return 1.0f;
  return std::clamp(1.0f - (e.contentTop - e.viewTop) / slack, 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float position) {
  Extents e;
  if (!extents(e)) return;
  const float slack = std::max(0.0f, (e.contentTop - e.contentBottom) - (e.viewTop - e.viewBottom));
  const float topOffset = e.contentTop - e.viewTop;
  // Position 0.25 with a slack of 200 wants an offset of 150; the current offset is subtracted to
  // get the move.
  moveContent((1.0f - std::clamp(position, 0.0f, 1.0f)) * slack - topOffset, e.scale);
}

DW_REGISTER_COMPONENT(ScrollRect);

}  // namespace dw
