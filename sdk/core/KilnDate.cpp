/*
 * Packs a tick count and a kind flag into 64 bits; decoding masks both flags away, so the UTC and
 * local encodings of one instant decode alike.
 */
#include "sdk/core/KilnDate.h"

#include <charconv>

namespace kiln {

namespace {
constexpr uint64_t kUtcBit = uint64_t(1) << 62;
constexpr uint64_t kLocalBit = uint64_t(1) << 63;
constexpr uint64_t kTicksMask = kUtcBit - 1;
}  // namespace

int64_t encodeUtc(dw::SystemClock::TimePoint utc) {
  return int64_t(uint64_t(dw::SystemClock::toTicks(utc)) | kUtcBit);
}

int64_t encodeLocal(dw::SystemClock::TimePoint utc) {
  return int64_t(uint64_t(dw::SystemClock::toTicks(utc)) | kLocalBit);
}

std::optional<dw::SystemClock::TimePoint> decodeDate(int64_t encoded) {
  return dw::SystemClock::fromTicks(int64_t(uint64_t(encoded) & kTicksMask));
}

std::optional<int64_t> parseInt64(const std::string& text) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Stopping before the end means trailing text, so 12x is rejected rather than read as 12.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

}  // namespace kiln
