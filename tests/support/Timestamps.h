#pragma once
// Wall-clock moments written as UTC timestamps in tests.

#include <gtest/gtest.h>

#include "platform/system/SystemClock.h"

/// The moment of a timestamp such as "2026-12-23T10:00:00Z"; a typo fails the test that wrote it.
inline dw::SystemClock::TimePoint at(const char* text) {
  dw::SystemClock::TimePoint t;
  EXPECT_TRUE(dw::parseUtcTimestamp(text, t)) << text;
  return t;
}
