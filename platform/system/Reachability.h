#pragma once
// Internet reachability as the device reports it. Headless runs follow a timeline (real seconds)
// that the vendor sandbox configuration sets.

#include <vector>

#include "platform/core/Codec.h"
#include "platform/core/Engine.h"

namespace dw {

/// How the device can reach the internet.
enum class ReachabilityState { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
DW_ENUM_NAMES(ReachabilityState, "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork");
const char* reachabilityName(ReachabilityState state);

/// The engine's reachability query.
class Reachability : public EngineService {
public:
  /// From `at` real seconds on, the device reports `state`.
  struct Change {
    double at = 0;
    ReachabilityState state = ReachabilityState::ReachableViaLocalAreaNetwork;
  };

  explicit Reachability(Engine& engine) : engine_(engine) {}

  ReachabilityState current() const;
  /// Replaces the timeline; changes are sorted by time. Empty means always on the local network.
  void setTimeline(std::vector<Change> changes);

private:
  Engine& engine_;
  std::vector<Change> timeline_;
};

}  // namespace dw
