/*
 * Looks up the network state for the engine's current unscaled time in a timeline that
 * setTimeline() keeps sorted.
 */
#include "platform/system/Reachability.h"

#include <algorithm>

namespace dw {

const char* reachabilityName(ReachabilityState state) { return enumName(state, "Unknown"); }

ReachabilityState Reachability::current() const {
  ReachabilityState state = ReachabilityState::ReachableViaLocalAreaNetwork;
  const double now = engine_.time().unscaledTime();
  for (const Change& c : timeline_) {
    // The margin absorbs rounding in the time: a change at 2.0 already counts at 1.9999999995.
    if (c.at > now + 1e-9) break;
    state = c.state;
  }
  return state;
}

void Reachability::setTimeline(std::vector<Change> changes) {
  // Stable, so of two changes at the same time the one listed later wins in current().
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
  timeline_ = std::move(changes);
}

}  // namespace dw
