/*
 * Supplies the current time and converts between time points, ticks, dates and text. nowUtc() is
 * the base of the local readings: unpinned it is the system time plus systemShift_, pinned it is
 * pinnedAt_ plus the engine time elapsed since set(). The parsers write their result only on
 * success, so a caller's value survives bad text.
 */
#include "platform/system/SystemClock.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <type_traits>

namespace dw {

namespace {
using namespace std::chrono;
using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;
// 0001-01-01 to 1970-01-01 in 100 ns ticks.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

/// Reads exactly `count` decimal digits at `pos`.
bool readDigits(std::string_view text, size_t pos, size_t count, int& out) {
  // Checked before any character is read; a sign or space fails the digit test below.
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}
}  // namespace

// A new pin replaces the old one along with any shift added to it. systemShift_ is kept but has no
// effect while pinned.
void SystemClock::set(TimePoint utc) {
  pinnedAt_ = utc;
  pinnedRealTime_ = engine_.time().unscaledTime();
}

void SystemClock::shift(std::chrono::seconds by) {
  if (pinnedAt_)
    *pinnedAt_ += by;
  else
    systemShift_ += by;
}

SystemClock::TimePoint SystemClock::nowUtc() const {
  if (!pinnedAt_) return system_clock::now() + systemShift_;
  // Pinned at 10:00:00 when the unscaled time was 5 s, the clock reads 10:00:03 once that time is
  // 8 s.
  const duration<double> real(engine_.time().unscaledTime() - pinnedRealTime_);
  return *pinnedAt_ + round<system_clock::duration>(real);  // sums of frame times land a hair short
}

std::chrono::seconds SystemClock::localUtcOffset() const {
  if (localOffset_) return *localOffset_;
  // The offset is looked up for the clock's own instant, so a pinned summer date gets summer time
  // even when the run happens in winter.
  const std::time_t now = system_clock::to_time_t(nowUtc());
  std::tm local{};
  if (!localtime_r(&now, &local)) return seconds(0);
  return seconds(local.tm_gmtoff);
}

CalendarDate SystemClock::dateOf(TimePoint t) {
  // floor, not truncation, puts instants before 1970 in the right day: one second before the epoch
  // is 31 December 1969.
  const sys_days day = floor<days>(t);
  const year_month_day ymd(day);
  CalendarDate date;
  date.year = int(ymd.year());
  date.month = int(unsigned(ymd.month()));
  date.day = int(unsigned(ymd.day()));
  // 1 January is 0 days after itself, hence the + 1; 1 February gives 31 + 1 = 32.
  date.dayOfYear = int((day - sys_days(ymd.year() / January / 1)).count()) + 1;
  return date;
}

// Rounds down to a whole tick on both sides of 1970: 250 ns after it adds 2 ticks, 50 ns before it
// subtracts 1.
int64_t SystemClock::toTicks(TimePoint t) { return kUnixEpochTicks + floor<Ticks>(t.time_since_epoch()).count(); }

std::optional<SystemClock::TimePoint> SystemClock::fromTicks(int64_t ticks) {
  constexpr int64_t kNanosecondsPerTick = 100;
  // Dividing the range first means the later multiplication by 100 cannot overflow. The bounds
  // compared below also fit in 64 bits, as the limit is smaller than the epoch offset.
  constexpr int64_t kLimit = std::numeric_limits<system_clock::rep>::max() / kNanosecondsPerTick;
  static_assert(std::is_same_v<system_clock::duration, nanoseconds>);
  if (ticks < kUnixEpochTicks - kLimit || ticks > kUnixEpochTicks + kLimit) return std::nullopt;
  return TimePoint(duration_cast<system_clock::duration>(Ticks(ticks - kUnixEpochTicks)));
}

bool parseUtcTimestamp(std::string_view text, SystemClock::TimePoint& out) {
  // YYYY-MM-DDTHH:MM:SS[.fraction]Z
  int y, mo, d, h, mi, s;
  // 20 characters is the shortest valid form, without a fraction, so text[19] exists below.
  if (text.size() < 20 || !readDigits(text, 0, 4, y) || text[4] != '-' || !readDigits(text, 5, 2, mo) ||
      text[7] != '-' || !readDigits(text, 8, 2, d) || text[10] != 'T' || !readDigits(text, 11, 2, h) ||
      text[13] != ':' || !readDigits(text, 14, 2, mi) || text[16] != ':' || !readDigits(text, 17, 2, s))
    return false;
  size_t pos = 19;
  nanoseconds fraction(0);
  if (text[pos] == '.') {
    ++pos;
    const size_t start = pos;
    // Nanoseconds per unit of the first fraction digit: ".25" adds 2 x 100,000,000 and 5 x
    // 10,000,000, making 250 ms. A tenth digit is refused.
    int64_t scale = 100'000'000;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (pos - start >= 9) return false;
      fraction += nanoseconds((text[pos] - '0') * scale);
      scale /= 10;
      ++pos;
    }
    if (pos == start) return false;
  }
  // The Z must be the very last character, so trailing text or another zone is refused.
  if (pos + 1 != text.size() || text[pos] != 'Z') return false;
  const year_month_day ymd{year(y), month(unsigned(mo)), day(unsigned(d))};
  // A second of 60, as in a leap second, is refused too.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return false;
  // The clock counts nanoseconds in 64 bits: roughly the years 1678 to 2261.
  const sys_seconds whole = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s);
  // The spare second leaves room for the fraction added afterwards.
  constexpr auto limit = duration_cast<seconds>(system_clock::duration::max()) - seconds(1);
  if (whole.time_since_epoch() > limit || whole.time_since_epoch() < -limit) return false;
  out = SystemClock::TimePoint(duration_cast<system_clock::duration>(whole.time_since_epoch()) +
                               duration_cast<system_clock::duration>(fraction));
  return true;
}

std::string formatUtcTimestamp(SystemClock::TimePoint t) {
  const sys_days day = floor<days>(t);
  const year_month_day ymd(day);
  // Flooring matches the day above, so the remainder stays within 0 to 24 hours before 1970 as
  // well.
  const hh_mm_ss<seconds> clock(floor<seconds>(t - day));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                unsigned(ymd.day()), int(clock.hours().count()), int(clock.minutes().count()),
                int(clock.seconds().count()));
  return text;
}

bool parseClockShift(std::string_view text, std::chrono::seconds& out) {
  if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return false;
  // Drops the sign and the unit letter: "+25h" leaves "25", which becomes 25 x 3600 = 90000
  // seconds.
  const std::string_view digits = text.substr(1, text.size() - 2);
  if (digits.size() > 9) return false;  // keeps the product inside 64 bits
  int64_t amount = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    amount = amount * 10 + (c - '0');
  }
  int64_t unit = 0;
  switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    default: return false;
  }
  out = seconds((text[0] == '-' ? -amount : amount) * unit);
  return true;
}

}  // namespace dw
