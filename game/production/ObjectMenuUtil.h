#pragma once
// Keeps every work menu in step with the player's resources.

#include <functional>

namespace dw {

/// Static entry point that refreshes the work menus.
class ObjectMenuUtil {
public:
  /// Receives every refresh until the work menus themselves are in place; empty drops them.
  static std::function<void()> sink;

  /// Re-synchronises every registered work menu whose object is active.
  static void syncAll();
};

}  // namespace dw
