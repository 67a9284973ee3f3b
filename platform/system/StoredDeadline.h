#pragma once
// A countdown kept in the store as a wall-clock end, so that it runs on while the game is closed:
// crafting, cooking, boosts and order slots read their time left from here.

#include <string>

#include "platform/system/SystemClock.h"

namespace dw {

class Store;

/// One countdown under a store key. The end is written as UTC ticks under `key` and the length it was
/// started with under `key + ".Length"` (seconds), both at once, so a restart reads the same countdown.
class StoredDeadline {
public:
  StoredDeadline(Store& store, const SystemClock& clock, std::string key);

  /// Starts (or restarts) the countdown so that it ends `seconds` from now; a negative length counts as 0.
  void start(double seconds);
  /// Forgets the countdown.
  void clear();
  /// After the clock was set back (the stored end lies further ahead than the length it was started
  /// with), moves the end to now + that length, so that the countdown ends when it says it will.
  void settle();

  /// Whether a countdown is stored, run out or not. An unreadable stored end counts as none (logged).
  bool stored() const;
  /// Seconds left: never below 0, and never above the length it was started with, so a clock set
  /// back does not lengthen the wait.
  double remaining() const;
  /// A stored countdown with time left.
  bool running() const { return remaining() > 0; }
  /// A stored countdown that has run out.
  bool finished() const { return stored() && remaining() <= 0; }
  /// The stored end, when there is one.
  bool end(SystemClock::TimePoint& out) const;

  const std::string& key() const { return key_; }

private:
  Store& store_;
  const SystemClock& clock_;
  std::string key_;
};

}  // namespace dw
