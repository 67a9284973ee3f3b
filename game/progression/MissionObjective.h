#pragma once
// One objective of the mission chain, as the mission items see it.

namespace dw {

/// An objective of the mission chain; mission items receive it when asked whether they are done.
struct MissionObjective {
  /// The level an upgrade must reach.
  int level = 1;
};

}  // namespace dw
