#pragma once
// The wall clock (UTC and local) that every date and time reader goes through. It follows the
// system clock unless a run pins it, so headless runs that read dates are repeatable.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace dw {

/// A calendar date as people count it.
struct CalendarDate {
  int year = 1970;
  int month = 1;      // 1-12
  int day = 1;        // day of the month, 1-31
  int dayOfYear = 1;  // 1-366
  bool operator==(const CalendarDate&) const = default;
};

/// The engine's wall clock: the system clock, or a pinned instant that advances with real time.
class SystemClock : public EngineService {
public:
  using TimePoint = std::chrono::system_clock::time_point;

  explicit SystemClock(Engine& engine) : engine_(engine) {}

  /// Pins the clock: from now on it reads `utc` plus the engine's real time since this call.
  void set(TimePoint utc);
  /// Moves the clock (pinned or not) by `by`.
  void shift(std::chrono::seconds by);
  bool pinned() const { return pinnedAt_.has_value(); }

  TimePoint nowUtc() const;
  /// Local minus UTC; the system time zone's offset at `nowUtc()` unless set.
  std::chrono::seconds localUtcOffset() const;
  void setLocalUtcOffset(std::chrono::seconds offset) { localOffset_ = offset; }
  /// The local wall-clock reading, expressed as a time point (UTC plus the local offset).
  TimePoint nowLocal() const { return nowUtc() + localUtcOffset(); }

  CalendarDate utcDate() const { return dateOf(nowUtc()); }
  CalendarDate localDate() const { return dateOf(nowLocal()); }
  /// 100-nanosecond ticks since 0001-01-01 00:00:00 of the UTC and local readings.
  int64_t utcTicks() const { return toTicks(nowUtc()); }
  int64_t localTicks() const { return toTicks(nowLocal()); }

  static CalendarDate dateOf(TimePoint t);
  static int64_t toTicks(TimePoint t);
  /// Nothing for ticks outside what the system clock can hold (before 1678 or after 2261), so that a
  /// stored tick count read back can be checked rather than overflow.
  static std::optional<TimePoint> fromTicks(int64_t ticks);

private:
  Engine& engine_;
  std::optional<TimePoint> pinnedAt_;
  double pinnedRealTime_ = 0;  // the engine's unscaled time when the clock was pinned
  std::chrono::seconds systemShift_{0};
  std::optional<std::chrono::seconds> localOffset_;
};

/// Parses "2026-12-23T10:00:00Z" (optionally with a fraction of a second, ".250"); false for malformed
/// text, impossible dates and instants the system clock cannot hold (before 1678 or after 2261).
bool parseUtcTimestamp(std::string_view text, SystemClock::TimePoint& out);
/// Formats as "2026-12-23T10:00:00Z", truncated to whole seconds.
std::string formatUtcTimestamp(SystemClock::TimePoint t);
/// Parses a signed clock shift: "+25h", "-30m", "+2d", "+90s".
bool parseClockShift(std::string_view text, std::chrono::seconds& out);

}  // namespace dw
