#pragma once
// The widget service: lays every canvas out once a frame before drawing, lists what to draw in
// order, and routes the pointer to buttons.
//
// Screen points are pixels from the bottom-left corner, x right and y up, as the camera uses them.
// Under a screen-space canvas, world units are these pixels, so a widget's world position is its
// screen point.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

namespace dw {

class Button;
class Canvas;
class Graphic;
class Image;
class ScrollRect;
class Text;

/// One widget to draw, in back-to-front order.
struct UiDrawItem {
  const Graphic* graphic = nullptr;
  /// Exactly one of these is set.
  const Image* image = nullptr;
  const Text* text = nullptr;
  /// The canvas whose draw group holds the widget.
  const Canvas* canvas = nullptr;
  bool worldSpace = false;
  int sortOrder = 0;
  /// The colour with CanvasGroup alpha applied.
  Color color;
  /// Corners of the drawn area (an image's aspect-fitted area, a text's rectangle):
  /// bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> worldCorners{};
  /// The visible part of a horizontally or vertically filled image; the drawn area otherwise.
  std::array<glm::vec3, 4> fillWorldCorners{};
  /// The same corners in screen pixels; false for world-space widgets no camera sees.
  bool onScreen = false;
  std::array<glm::vec2, 4> screenCorners{};
  std::array<glm::vec2, 4> fillScreenCorners{};
  /// Screen pixels per canvas unit along the widget's height (for font sizes).
  float pixelsPerUnit = 1.0f;
  /// Set under a RectMask: only the part inside `clipRect` (screen pixels) draws and takes the
  /// pointer; `clipRect` may be empty, and then nothing does.
  bool clipped = false;
  Rect clipRect;
  /// Whether a screen point is inside the clip (everywhere when not clipped).
  bool clipContains(const glm::vec2& screen) const { return !clipped || clipRect.contains(screen); }
};

/// The per-engine widget service; canvases register with it when they become active.
class UiSystem : public EngineService {
public:
  /// Maps a world point to screen pixels plus a depth (larger is farther), or nothing when the
  /// point cannot be seen. Without one, world-space canvases are seen through the main camera.
  using Projector = std::function<std::optional<glm::vec3>(const glm::vec3& world)>;

  explicit UiSystem(Engine& engine) : engine_(engine) {}

  /// Runs before the renderer in the Render phase: the layout pass.
  void onPhase(FramePhase phase) override;
  int phaseOrder() const override { return -100; }

  glm::vec2 screenSize() const { return screenSize_; }
  void setScreenSize(const glm::vec2& pixels) { screenSize_ = pixels; }
  void setProjector(Projector projector) { projector_ = std::move(projector); }

  /// A world point of a widget under `canvas` on the screen, if it can be placed.
  std::optional<glm::vec2> toScreen(const Canvas& canvas, const glm::vec3& world) const;

  /// Lays every active root canvas out now.
  void layout();
  /// Every active, enabled graphic in draw order: world-space groups, then screen-space groups,
  /// each by sort order, each in hierarchy order (parents before children, siblings in order).
  std::vector<UiDrawItem> drawList() const;
  /// The topmost raycast target at a screen point, skipping groups that do not block raycasts.
  Graphic* hitTest(const glm::vec2& screen) const;
  /// The button that receives a click at a screen point: the first button on or above the topmost
  /// hit graphic, if it is interactable. A graphic without a button above absorbs the click.
  Button* buttonAt(const glm::vec2& screen) const;

  /// A press; returns whether it landed on a widget (and so is not for the game world).
  bool pointerDown(const glm::vec2& screen);
  /// The held pointer moved. Once a press inside a scroll view has moved farther than
  /// kDragThreshold, it drags the view and no longer clicks the button it started on.
  void pointerMove(const glm::vec2& screen);
  /// A release; clicks the pressed button if it is still the one under the pointer. Returns
  /// whether a click happened.
  bool pointerUp(const glm::vec2& screen);
  /// Mouse wheel notches (positive away from the user) over a screen point: scrolls the scroll view
  /// under it. Returns whether one took them.
  bool scroll(const glm::vec2& screen, float notches);
  Button* pressedButton() const { return pressed_.get(); }
  /// The scroll view the current press is dragging, if any.
  ScrollRect* draggedScrollRect() const { return dragging_ ? scrolled_.get() : nullptr; }
  /// Screen pixels a press must move before it drags a scroll view instead of clicking.
  static constexpr float kDragThreshold = 10.0f;

  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  /// Active root canvases in registration order.
  std::vector<Canvas*> rootCanvases() const;

private:
  struct Group {
    Canvas* canvas;
    GameObject* root;
  };
  std::vector<Group> drawGroups() const;
  void collectGroups(GameObject& object, Canvas& owner, std::vector<Group>& out) const;
  /// How world-space canvases reach the screen: the projector, else the main camera as it is now.
  /// Finding the camera walks the scene, so a pass works this out once.
  Projector cameraProjector() const;
  /// The same for one pass, empty when no canvas is world-space.
  Projector worldProjector() const;
  std::vector<UiDrawItem> drawList(const Projector& world) const;
  /// `clip` is the screen rectangle of the masks above, if any.
  void collectItems(GameObject& object, const Group& group, const Projector& world, bool isRoot,
                    std::optional<Rect> clip, std::vector<UiDrawItem>& out) const;
  /// Screen points of world corners, through `world` (null under a screen-space canvas, where world
  /// units are pixels); false when one cannot be seen.
  bool project(const Projector* world, const std::array<glm::vec3, 4>& corners, std::array<glm::vec2, 4>& out) const;
  void placeScreenCanvas(Canvas& canvas);
  static Button* buttonFor(Graphic* hit);
  static ScrollRect* scrollRectFor(Graphic* hit);

  Engine& engine_;
  glm::vec2 screenSize_{1280.0f, 720.0f};
  Projector projector_;
  std::vector<Ref<Canvas>> canvases_;
  Ref<Button> pressed_;
  Ref<ScrollRect> scrolled_;  // the scroll view above the pressed widget
  glm::vec2 pressAt_{0.0f}, dragAt_{0.0f};
  bool dragging_ = false;
};

}  // namespace dw
