#pragma once
// The root of a widget tree: drawn over the screen, or placed in the world by its object's
// Transform (a panel above a building or a character).

#include "platform/core/Codec.h"
#include "platform/core/Component.h"

namespace dw {

class RectTransform;

enum class RenderMode { ScreenSpace, WorldSpace };
DW_ENUM_NAMES(RenderMode, "ScreenSpace", "WorldSpace")

/// A widget tree's root. Screen-space canvases fill the screen: the UI system sizes their rectangle
/// to screen ÷ scaleFactor and places them so that world units under them are screen pixels (y up,
/// origin bottom-left). World-space canvases keep their own rectangle and Transform.
class Canvas : public Component {
public:
  RenderMode renderMode = RenderMode::ScreenSpace;
  /// Higher draws later, on top, and is hit first.
  int sortOrder = 0;
  /// Canvas units to pixels for screen-space canvases; a CanvasScaler may drive it.
  float scaleFactor = 1.0f;
  /// A canvas inside another one draws in the parent's order unless this is set.
  bool overrideSorting = false;

  static void reflect(TypeBuilder& t);

  /// Runs when the canvas becomes active: registers with the UI system.
  void onEnable() override;
  /// Runs when the canvas stops being active: unregisters.
  void onDisable() override;
  void awake() override;

  /// True when no canvas sits above this one.
  bool isRootCanvas() const;
  /// The outermost canvas this one belongs to.
  Canvas* rootCanvas();
  /// Whether this canvas starts its own draw group (a root, or a nested canvas overriding sorting).
  bool startsDrawGroup() const { return overrideSorting || isRootCanvas(); }
  bool worldSpace() const;
  RectTransform& rect();
};

}  // namespace dw
