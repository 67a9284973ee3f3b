#pragma once
// The quest counters: the whole game reports named counters here for the quest formulas.

#include <functional>
#include <string>

namespace dw {

/// Static entry point of the quest counters.
class QuestsController {
public:
  using Sink = std::function<void(const std::string& key, int value, bool add)>;
  /// Receives every report until the quest model itself is in place; empty drops them.
  static Sink sink;

  /// Adds `value` to the counter `key` when `add`, else sets the counter to `value`.
  static void AddQuestData(const std::string& key, int value, bool add);
};

}  // namespace dw
