#pragma once
// Keeps every work menu in step with the player's resources.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class ObjectMenuUI;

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

/// The scene's work menus: once the scene holding it has loaded, it collects every work menu of the
/// scene (inactive ones too) and becomes the engine's `WorkMenus`. Menus made later are not in it.
class ObjectMenuRegistry : public Component, public WorkMenus {
public:
  std::vector<Ref<ObjectMenuUI>> allMenus;

  /// Syncs every collected menu whose object is active in the scene.
  void syncAll() override;

  /// On creation: registers, and collects the menus once the scene has loaded.
  void awake() override;
  void onDestroy() override;

  static void reflect(TypeBuilder&) {}

private:
  Routine collectOnce();
};

}  // namespace dw
