#pragma once
// What a building asks of the work menu that sits on its menu object.

namespace dw {

class GameObject;

/// The questions a building puts to its work menu. The menu component on the building's `optionsUI`
/// object implements it; a menu object without one answers through the do-nothing default (never
/// working, nothing to research or upgrade).
class WorkMenu {
public:
  virtual ~WorkMenu() = default;
  /// A job runs in the menu, so its canvas must stay visible when the menu hides.
  virtual bool working() const { return false; }
  /// Some related station offers a research that is not unlocked yet.
  virtual bool hasResearcher() { return false; }
  /// Some related upgrade's next step is available.
  virtual bool hasUpgrade() { return false; }

  /// The first component on `object` that is a work menu, or the shared default.
  static WorkMenu& on(const GameObject* object);
};

}  // namespace dw
