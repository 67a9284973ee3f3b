// The wall clock: parsing, calendar dates, ticks, and a pinned clock that follows real time.

#include <gtest/gtest.h>

#include <limits>

#include "platform/system/SystemClock.h"
#include "support/HeadlessWorld.h"
#include "support/Timestamps.h"

using namespace dw;
using namespace std::chrono;

namespace {

// Checks the wall clock at two levels: conversions between text, time points, calendar dates and
// ticks, and the clock service of an engine in a headless world. The service tests pin the clock
// with set or leave it on the system clock, then move it by stepping frames or by shifting. Pinned
// readings are compared exactly, unpinned ones within five seconds.
TEST(SystemClock, ParsesUtcTimestamps) {
  struct Case {
    const char* text;
    bool ok;
    int64_t unixMillis;
  };
  // The accepted form ends in Z and may carry a fraction with at least one digit. Dates must
  // exist: 29 February passes in 2024 but not in 2027. Times before 1970 are valid and negative,
  // so one second before the epoch is -1000.
  const Case cases[] = {
      {"2026-12-23T10:00:00Z", true, 1798020000000},
      {"1970-01-01T00:00:00Z", true, 0},
      {"2024-02-29T23:59:59Z", true, 1709251199000},
      {"2026-12-23T10:00:00.250Z", true, 1798020000250},
      {"1969-12-31T23:59:59Z", true, -1000},
      {"2026-12-23T10:00:00", false, 0},
      {"2026-12-23 10:00:00Z", false, 0},
      {"2026-12-23T10:00:00+01:00", false, 0},
      {"2026-13-01T00:00:00Z", false, 0},
      {"2027-02-29T00:00:00Z", false, 0},
      {"2026-04-31T00:00:00Z", false, 0},
      {"2026-12-23T24:00:00Z", false, 0},
      {"2026-12-23T10:60:00Z", false, 0},
      {"2026-12-23T10:00:60Z", false, 0},
      {"2026-12-23T10:00:00.Z", false, 0},
      {"2026-12-23T10:00:00ZZ", false, 0},
      {"0001-01-01T00:00:00Z", false, 0},  // outside the system clock's range
      {"9999-12-31T23:59:59Z", false, 0},
      {"26-12-23T10:00:00Z", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SystemClock::TimePoint t;
    ASSERT_EQ(parseUtcTimestamp(c.text, t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(duration_cast<milliseconds>(t.time_since_epoch()).count(), c.unixMillis) << c.text;
    }
  }
  // Formatting drops the fraction instead of rounding, so .999 does not become 10:00:01.
  EXPECT_EQ(formatUtcTimestamp(at("2026-12-23T10:00:00.999Z")), "2026-12-23T10:00:00Z");
  EXPECT_EQ(formatUtcTimestamp(at("1969-12-31T23:59:59Z")), "1969-12-31T23:59:59Z");
}

TEST(SystemClock, ParsesClockShifts) {
  struct Case {
    const char* text;
    bool ok;
    int64_t seconds;
  };
  // A shift needs a sign, a whole number and one lower-case unit: +25h is 25 * 3600 = 90000
  // seconds. The last entry has the right form but is refused for its size, as its roughly 8.64e14
  // seconds would overflow a 64-bit nanosecond count.
  const Case cases[] = {
      {"+25h", true, 90000}, {"-30m", true, -1800}, {"+2d", true, 172800}, {"+90s", true, 90},
      {"-0s", true, 0},      {"25h", false, 0},     {"+h", false, 0},      {"+5", false, 0},
      {"+5x", false, 0},     {"+1.5h", false, 0},   {"++5h", false, 0},    {" +5h", false, 0},
      {"+5h ", false, 0},    {"+5H", false, 0},     {"", false, 0},        {"+9999999999d", false, 0},
  };
  for (const Case& c : cases) {
    // No case expects -7, so a parser that reports success without writing the result is caught,
    // even for "-0s".
    seconds shift{-7};
    ASSERT_EQ(parseClockShift(c.text, shift), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(shift.count(), c.seconds) << c.text;
    }
  }
}

TEST(SystemClock, CalendarDatesAndTicks) {
  struct Case {
    const char* text;
    CalendarDate date;
  };
  // The fourth number is the day of the year, counted from 1: 1 March 2024 is 31 + 29 + 1 = 61.
  // The 1969 case lies half a day before the epoch, where rounding towards zero would give 1
  // January 1970.
  const Case cases[] = {
      {"2026-12-23T10:00:00Z", {2026, 12, 23, 357}}, {"2024-12-31T23:59:59Z", {2024, 12, 31, 366}},
      {"2026-01-01T00:00:00Z", {2026, 1, 1, 1}},     {"2024-03-01T00:00:00Z", {2024, 3, 1, 61}},
      {"1969-12-31T12:00:00Z", {1969, 12, 31, 365}},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemClock::dateOf(at(c.text)), c.date) << c.text;

  // A tick is 100 nanoseconds, counted from the start of year 1, so 1.5 seconds adds 15,000,000.
  EXPECT_EQ(SystemClock::toTicks(at("2000-01-01T00:00:00Z")), 630822816000000000);
  EXPECT_EQ(SystemClock::toTicks(at("1970-01-01T00:00:00Z")), 621355968000000000);
  EXPECT_EQ(SystemClock::toTicks(at("1970-01-01T00:00:01.5Z")), 621355968015000000);
  const auto t = at("2026-12-23T10:00:00.250Z");
  EXPECT_EQ(SystemClock::fromTicks(SystemClock::toTicks(t)), t);
  // Tick counts read back from a save can be anything; outside the clock's range they are refused.
  for (const int64_t ticks : {int64_t(0), int64_t(1), std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min(), int64_t(-1)})
    EXPECT_FALSE(SystemClock::fromTicks(ticks).has_value()) << ticks;
  // A 64-bit nanosecond count from 1970 runs out in April 2262, so this date is still just inside.
  EXPECT_TRUE(SystemClock::fromTicks(SystemClock::toTicks(at("2261-12-31T00:00:00Z"))).has_value());
}

TEST(SystemClock, PinnedClockFollowsRealTimeNotGameTime) {
  HeadlessWorld w;
  w.stepFrames(10);  // pinning counts from the call, not from the engine's start
  SystemClock& clock = w.engine().service<SystemClock>();
  clock.set(at("2026-12-23T10:00:00Z"));
  EXPECT_TRUE(clock.pinned());
  EXPECT_EQ(clock.nowUtc(), at("2026-12-23T10:00:00Z"));

  w.engine().time().timeScale = 0;  // frozen game time; the wall clock still moves
  // Four frames of 0.5 seconds make exactly 2 seconds, which allows an exact comparison.
  w.frameSeconds = 0.5;
  w.stepFrames(4);
  EXPECT_EQ(clock.nowUtc(), at("2026-12-23T10:00:02Z"));

  // Shifts add to the running reading and to each other: 25 hours moves 10:00:02 to 11:00:02 the
  // next day, and the later -30 minutes starts from there.
  clock.shift(hours(25));
  EXPECT_EQ(clock.nowUtc(), at("2026-12-24T11:00:02Z"));
  EXPECT_EQ(clock.utcDate(), (CalendarDate{2026, 12, 24, 358}));
  clock.shift(-minutes(30));
  EXPECT_EQ(clock.nowUtc(), at("2026-12-24T10:30:02Z"));
}

TEST(SystemClock, LocalReadingsUseTheOffset) {
  HeadlessWorld w;
  SystemClock& clock = w.engine().service<SystemClock>();
  // So close to midnight on the last day of the year, one hour of offset changes the local day,
  // month and year while the UTC date stays.
  clock.set(at("2026-12-31T23:30:00Z"));
  clock.setLocalUtcOffset(hours(1));
  EXPECT_EQ(clock.utcDate(), (CalendarDate{2026, 12, 31, 365}));
  EXPECT_EQ(clock.localDate(), (CalendarDate{2027, 1, 1, 1}));
  // One hour is 3600 seconds of 10,000,000 ticks each.
  EXPECT_EQ(clock.localTicks() - clock.utcTicks(), 36'000'000'000);
  // A new offset replaces the old one: 23:30 less 5 hours is 18:30, whereas adding both offsets
  // would give 19:30.
  clock.setLocalUtcOffset(hours(-5));
  EXPECT_EQ(clock.nowLocal(), at("2026-12-31T18:30:00Z"));
}

TEST(SystemClock, UnpinnedClockIsTheSystemClockPlusShifts) {
  HeadlessWorld w;
  SystemClock& clock = w.engine().service<SystemClock>();
  EXPECT_FALSE(clock.pinned());
  // The two clocks are read at slightly different moments, hence a tolerance.
  EXPECT_LT(abs(clock.nowUtc() - system_clock::now()), seconds(5));
  clock.shift(hours(25));
  EXPECT_LT(abs(clock.nowUtc() - (system_clock::now() + hours(25))), seconds(5));
}

}  // namespace
