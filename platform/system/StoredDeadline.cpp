#include "platform/system/StoredDeadline.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace dw {

namespace {
std::string lengthKey(const std::string& key) { return key + ".Length"; }
}  // namespace

StoredDeadline::StoredDeadline(Store& store, const SystemClock& clock, std::string key)
    : store_(store), clock_(clock), key_(std::move(key)) {}

void StoredDeadline::start(double seconds) {
  // NaN and infinity become 0 here, since neither can be rounded to a whole clock duration below.
  seconds = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
  const auto length = std::chrono::round<SystemClock::TimePoint::duration>(std::chrono::duration<double>(seconds));
  const int64_t endTicks = SystemClock::toTicks(clock_.nowUtc() + length);
  // The length first: a reader that finds the new end always finds its length with it.
  store_.setFloat(lengthKey(key_), float(seconds));
  store_.setString(key_, std::to_string(endTicks));
}

void StoredDeadline::clear() {
  // The end goes first: without it the countdown is already gone, and a length left alone is
  // ignored.
  store_.deleteKey(key_);
  store_.deleteKey(lengthKey(key_));
}

void StoredDeadline::settle() {
  SystemClock::TimePoint endsAt;
  const float length = store_.getFloat(lengthKey(key_), -1.0f);
  if (length < 0 || !end(endsAt)) return;
  if (std::chrono::duration<double>(endsAt - clock_.nowUtc()).count() > double(length)) start(length);
}

bool StoredDeadline::end(SystemClock::TimePoint& out) const {
  if (!store_.hasKey(key_)) return false;
  const std::string text = store_.getString(key_, "");
  int64_t ticks = 0;
  const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // The whole text must be a positive number: "123x" stops at the x and is refused.
  if (error != std::errc() || last != text.data() + text.size() || ticks <= 0) {
    logError("Stored countdown '" + key_ + "' has an unreadable end '" + text + "'; it counts as none");
    return false;
  }
  const std::optional<SystemClock::TimePoint> endsAt = SystemClock::fromTicks(ticks);
  if (!endsAt) {
    logError("Stored countdown '" + key_ + "' ends beyond the clock's range at '" + text + "'; it counts as none");
    return false;
  }
  out = *endsAt;
  return true;
}

bool StoredDeadline::stored() const {
  SystemClock::TimePoint ignored;
  return end(ignored);
}

double StoredDeadline::remaining() const {
  SystemClock::TimePoint endsAt;
  if (!end(endsAt)) return 0;
  const double left = std::chrono::duration<double>(endsAt - clock_.nowUtc()).count();
  double result = std::max(left, 0.0);
  // A missing length reads as -1 and sets no cap. With one, a 60 s countdown whose clock is set
  // back an hour computes 3660 s but returns 60.
  const float length = store_.getFloat(lengthKey(key_), -1.0f);
  if (length >= 0) result = std::min(result, double(length));
  return result;
}

}  // namespace dw
