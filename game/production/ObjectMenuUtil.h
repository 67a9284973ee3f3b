#pragma once
// Keeps every work menu in step with the player's resources.

namespace dw {

/// The work menus as one. They are the engine's scene singleton of this kind (SceneSingletons); until
/// one is registered, the engine's stand-in ignores every refresh.
class WorkMenus {
public:
  virtual ~WorkMenus() = default;
  /// Re-synchronises every registered work menu whose object is active.
  virtual void syncAll() {}
};

/// Static entry point that refreshes the work menus.
class ObjectMenuUtil {
public:
  /// Refreshes the current engine's work menus.
  static void syncAll();
};

}  // namespace dw
