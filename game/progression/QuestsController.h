#pragma once
// The quest counters: the whole game reports named counters here for the quest formulas.

#include <string>

namespace dw {

/// Where the quest counters go. The quest model is the engine's scene singleton of this kind
/// (SceneSingletons); until one is registered, the engine's stand-in drops every report.
class QuestCounters {
public:
  virtual ~QuestCounters() = default;
  /// Adds `value` to the counter `key` when `add`, else sets the counter to `value`.
  virtual void AddQuestData(const std::string& /*key*/, int /*value*/, bool /*add*/) {}
};

/// Static entry point of the quest counters.
class QuestsController {
public:
  /// Reports to the current engine's quest counters.
  static void AddQuestData(const std::string& key, int value, bool add);
};

}  // namespace dw
