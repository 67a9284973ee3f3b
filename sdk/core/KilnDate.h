#pragma once
// The 64-bit date encoding of the SDK's stored times: 100-nanosecond ticks since 0001-01-01, with
// bit 62 set for a UTC time, and, for a local time, its UTC tick count with bit 63 set.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/SystemClock.h"

namespace kiln {

int64_t encodeUtc(dw::SystemClock::TimePoint utc);
int64_t encodeLocal(dw::SystemClock::TimePoint utc);
/// The UTC instant of an encoded time, whichever kind it is; nothing when it lies outside what the
/// clock can hold (a damaged or hand-edited value).
std::optional<dw::SystemClock::TimePoint> decodeDate(int64_t encoded);
/// Parses signed decimal text in full; nothing on any other text.
std::optional<int64_t> parseInt64(const std::string& text);

}  // namespace kiln
