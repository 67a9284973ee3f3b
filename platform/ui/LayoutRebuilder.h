#pragma once
// Runs layout on a widget subtree: sizes bottom-up (content size fitters), then placement top-down
// (layout groups), writing every rectangle into its Transform.

namespace dw {

class GameObject;
class RectTransform;

/// The layout pass. The UI system runs it on every canvas once a frame before drawing; game code
/// forces it when it needs positions at once (for example while a tween resizes a row).
class LayoutRebuilder {
public:
  static void forceRebuild(RectTransform& root);
  static void rebuild(GameObject& root);

private:
  static void fitSizes(GameObject& object);
  static void arrange(GameObject& object);
};

}  // namespace dw
