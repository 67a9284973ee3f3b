#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace dw {

namespace {
float cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

// Inside a convex quad of either winding; a quad folded to a line or a point holds nothing.
bool insideQuad(const glm::vec2& p, const std::array<glm::vec2, 4>& q) {
  // The cross product of the diagonals is twice the signed area, and its sign gives the winding:
  // -2 for a unit square listed clockwise from the bottom-left with y up.
  const float area = cross(q[2] - q[0], q[3] - q[1]);
  if (std::abs(area) < 1e-6f) return false;
  for (int i = 0; i < 4; ++i) {
    const float side = cross(q[size_t((i + 1) % 4)] - q[size_t(i)], p - q[size_t(i)]);
    // A point is outside once it lies on the other side of an edge than the winding says; a point
    // on an edge gives 0 and counts as inside.
    if (side * area < 0) return false;
  }
  return true;
}
// The upright box around the corners, so a rotated mask clips to its bounding box and not to its
// slanted edges.
Rect boundsOf(const std::array<glm::vec2, 4>& corners) {
  Rect r{corners[0], corners[0]};
  for (const glm::vec2& p : corners) {
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

Rect intersect(const Rect& a, const Rect& b) {
  Rect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  r.max = glm::max(r.max, r.min);  // no overlap: an empty rectangle
  return r;
}
}  // namespace

void UiSystem::onPhase(FramePhase phase) {
  if (phase == FramePhase::Render) layout();
}

UiSystem::Projector UiSystem::cameraProjector() const {
  // A projector set on the system takes precedence over the main camera.
  if (projector_) return projector_;
  const Camera* camera = Camera::main(engine_);  // a walk over the scene
  if (!camera) return [](const glm::vec3&) { return std::optional<glm::vec3>(); };
  return [screen = camera->screenProjection(screenSize_), nearClip = camera->nearClip](const glm::vec3& world) {
    const glm::vec3 p = screen(world);
    // A point at or before the near plane has no screen position.
    return p.z > nearClip ? std::optional(p) : std::nullopt;
  };
}

// Looks for a camera only if some root canvas is in world space, which spares screen-only scenes
// the walk. Callers keep the result for a whole draw list or hit test instead of fetching it per
// widget.
UiSystem::Projector UiSystem::worldProjector() const {
  const auto world = [](const Canvas* c) { return c->renderMode == RenderMode::WorldSpace; };
  return std::ranges::any_of(rootCanvases(), world) ? cameraProjector() : Projector();
}

std::optional<glm::vec2> UiSystem::toScreen(const Canvas& canvas, const glm::vec3& world) const {
  if (!canvas.worldSpace()) return glm::vec2(world);
  const auto projected = cameraProjector()(world);
  return projected ? std::optional(glm::vec2(*projected)) : std::nullopt;
}

// A null `world` means the corners already are in pixels. One corner without a projection rejects
// the whole quad, and `out` is then only partly written.
bool UiSystem::project(const Projector* world, const std::array<glm::vec3, 4>& corners,
                       std::array<glm::vec2, 4>& out) const {
  for (size_t i = 0; i < 4; ++i) {
    if (!world) {
      out[i] = glm::vec2(corners[i]);
      continue;
    }
    const auto p = (*world)(corners[i]);
    if (!p) return false;
    out[i] = glm::vec2(*p);
  }
  return true;
}

void UiSystem::addCanvas(Canvas& canvas) {
  // Erasing first keeps each canvas in the list once and moves one added again to the end; dead
  // references are dropped on the way.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
  canvases_.push_back(Ref<Canvas>(&canvas));
}

void UiSystem::removeCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::rootCanvases() const {
  std::vector<Canvas*> out;
  for (auto& c : canvases_)
    if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c.get());
  return out;
}

// Makes world units equal pixels: on a 1920 by 1080 screen with a scale factor of 2, the rectangle
// is 960 by 540 units, centred at (960, 540) and scaled by 2.
void UiSystem::placeScreenCanvas(Canvas& canvas) {
  if (auto* scaler = canvas.getComponent<CanvasScaler>(); scaler && scaler->enabled())
    canvas.scaleFactor = scaler->scaleFor(screenSize_);
  const float scale = canvas.scaleFactor > 0 ? canvas.scaleFactor : 1.0f;
  RectTransform& rt = canvas.rect();
  rt.pivot = glm::vec2(0.5f);
  rt.sizeDelta = screenSize_ / scale;
  Transform& t = canvas.transform();
  t.setPosition({screenSize_ * 0.5f, 0.0f});
  t.setRotation(glm::quat(1, 0, 0, 0));
  const Transform* parent = t.parent();
  const glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1.0f);
  // Dividing by the parent's scale cancels it, so the canvas ends up at `scale` in the world.
  t.setLocalScale(glm::vec3(scale) / parentScale);
}

void UiSystem::layout() {
  for (Canvas* canvas : rootCanvases()) {
    // The screen canvas gets its size first, because the rebuild resolves its children's anchors
    // against it.
    if (!canvas->worldSpace()) placeScreenCanvas(*canvas);
    LayoutRebuilder::rebuild(canvas->gameObject());
  }
}

// A nested canvas that overrides sorting starts a group of its own and owns what is below it;
// other objects stay with the canvas passed down.
void UiSystem::collectGroups(GameObject& object, Canvas& owner, std::vector<Group>& out) const {
  for (auto& child : object.children()) {
    if (!child->activeInHierarchy()) continue;
    Canvas* nested = child->getComponent<Canvas>();
    if (nested && nested->enabled() && nested->overrideSorting) {
      out.push_back({nested, child.get()});
      collectGroups(*child, *nested, out);
    } else {
      collectGroups(*child, owner, out);
    }
  }
}

std::vector<UiSystem::Group> UiSystem::drawGroups() const {
  std::vector<Group> groups;
  for (Canvas* canvas : rootCanvases()) {
    groups.push_back({canvas, &canvas->gameObject()});
    collectGroups(canvas->gameObject(), *canvas, groups);
  }
  // The sort must be stable: groups with equal order keep the order they were collected in,
  // parents before the canvases nested in them.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    const bool aWorld = a.canvas->worldSpace(), bWorld = b.canvas->worldSpace();
    if (aWorld != bWorld) return aWorld;  // the screen overlay draws over the world
    return a.canvas->sortOrder < b.canvas->sortOrder;
  });
  return groups;
}

void UiSystem::collectItems(GameObject& object, const Group& group, const Projector& world, bool isRoot,
                            std::optional<Rect> clip, std::vector<UiDrawItem>& out) const {
  if (!isRoot)
    if (auto* nested = object.getComponent<Canvas>(); nested && nested->enabled() && nested->overrideSorting) return;
  if (auto* mask = object.getComponent<RectMask>(); mask && mask->enabled()) {
    std::array<glm::vec2, 4> corners;
    const bool seen = project(group.canvas->worldSpace() ? &world : nullptr, requireRect(*mask).worldCorners(), corners);
    // A mask no camera sees hides everything under it.
    const Rect own = seen ? boundsOf(corners) : Rect{};
    clip = clip ? intersect(*clip, own) : own;
  }
  for (Graphic* g : object.getComponents<Graphic>()) {
    if (!g->isActiveAndEnabled()) continue;
    UiDrawItem item;
    item.graphic = g;
    item.image = dynamic_cast<const Image*>(g);
    item.text = dynamic_cast<const Text*>(g);
    item.canvas = group.canvas;
    item.worldSpace = group.canvas->worldSpace();
    item.sortOrder = group.canvas->sortOrder;
    item.color = g->effectiveColor();
    const RectTransform& rt = g->rect();
    const Rect drawn = item.image ? item.image->drawRect() : rt.rect();
    // An image whose rectangle has folded inside out (a stretched child of a parent shrunk below its
    // margins) covers nothing.
    if (item.image && (drawn.width() <= 0 || drawn.height() <= 0)) continue;
    const Rect filled = item.image ? item.image->filledRect() : drawn;
    item.worldCorners = rt.worldCorners(drawn);
    item.fillWorldCorners = rt.worldCorners(filled);
    const Projector* toScreen = item.worldSpace ? &world : nullptr;
    item.onScreen = project(toScreen, item.worldCorners, item.screenCorners) &&
                    project(toScreen, item.fillWorldCorners, item.fillScreenCorners);
    if (item.onScreen && drawn.height() > 0)
      item.pixelsPerUnit = glm::length(item.screenCorners[1] - item.screenCorners[0]) / drawn.height();
    item.clipped = clip.has_value();
    if (clip) item.clipRect = *clip;
    out.push_back(item);
  }
  for (auto& child : object.children())
    if (child->activeInHierarchy()) collectItems(*child, group, world, false, clip, out);
}

std::vector<UiDrawItem> UiSystem::drawList() const { return drawList(worldProjector()); }

std::vector<UiDrawItem> UiSystem::drawList(const Projector& world) const {
  std::vector<UiDrawItem> items;
  for (const Group& group : drawGroups()) collectItems(*group.root, group, world, true, std::nullopt, items);
  return items;
}

Graphic* UiSystem::hitTest(const glm::vec2& screen) const {
  const Projector world = worldProjector();
  const auto items = drawList(world);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = const_cast<Graphic*>(it->graphic);
    if (!g->raycastTarget || !it->clipContains(screen) || !CanvasGroup::blocksRaycastsFor(g->gameObject())) continue;
    std::array<glm::vec2, 4> quad;
    // Tests the widget's full rectangle, not the drawn or filled part, so a half-filled image
    // takes the pointer over its whole area.
    if (!project(it->worldSpace ? &world : nullptr, g->rect().worldCorners(), quad)) continue;
    if (insideQuad(screen, quad)) return g;
  }
  return nullptr;
}

Button* UiSystem::buttonAt(const glm::vec2& screen) const { return buttonFor(hitTest(screen)); }

Button* UiSystem::buttonFor(Graphic* hit) {
  if (!hit) return nullptr;
  // The nearest active button above the hit decides alone: if it is not interactable the result is
  // null, and a button further up does not get the click.
  for (GameObject* o = &hit->gameObject(); o; o = o->parent())
    for (Button* b : o->getComponents<Button>())
      if (b->isActiveAndEnabled()) return b->isInteractable() ? b : nullptr;
  return nullptr;
}

ScrollRect* UiSystem::scrollRectFor(Graphic* hit) {
  if (!hit) return nullptr;
  for (GameObject* o = &hit->gameObject(); o; o = o->parent())
    if (ScrollRect* s = o->getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Remembers both targets, since a press on a button inside a scroll view may still become either a
// click or a drag. Returns whether a widget was hit.
bool UiSystem::pointerDown(const glm::vec2& screen) {
  Graphic* hit = hitTest(screen);
  pressed_ = buttonFor(hit);
  scrolled_ = scrollRectFor(hit);
  pressAt_ = dragAt_ = screen;
  dragging_ = false;
  return hit != nullptr;
}

void UiSystem::pointerMove(const glm::vec2& screen) {
  ScrollRect* view = scrolled_.get();
  if (!view) return;
  // The threshold counts from the press point and applies only until the drag has begun.
  if (!dragging_ && glm::length(screen - pressAt_) <= kDragThreshold) return;
  if (!dragging_) {
    dragging_ = true;
    pressed_.reset();  // a drag is not a click
  }
  // Moves below the threshold leave `dragAt_` at the press point, so nothing is lost: pressed at y
  // 100 and first past the threshold at 120, the view gets all 20 pixels.
  view->dragBy(screen.y - dragAt_.y);
  dragAt_ = screen;
}

bool UiSystem::pointerUp(const glm::vec2& screen) {
  Button* pressed = pressed_.get();
  // The gesture is cleared before click() runs, so a handler finds no press still pending.
  pressed_.reset();
  scrolled_.reset();
  dragging_ = false;
  // Clicks only if the release lands on the button that was pressed.
  return pressed && buttonAt(screen) == pressed && pressed->click();
}

bool UiSystem::scroll(const glm::vec2& screen, float notches) {
  ScrollRect* view = scrollRectFor(hitTest(screen));
  if (!view) return false;
  view->scrollWheel(notches);
  // Reports that a scroll view was found under the pointer, even if its content was already at the
  // end and did not move.
  return true;
}

}  // namespace dw
