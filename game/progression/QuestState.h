#pragma once
// Where a quest stands on the board.

namespace dw {

/// A quest's state, derived on every query from its claim flag, its dependencies and its progress.
enum class QuestState { UNAVAILABLE = 0, AVAILABLE = 1, CLAIMABLE = 2, COMPLETED = 3 };

}  // namespace dw
