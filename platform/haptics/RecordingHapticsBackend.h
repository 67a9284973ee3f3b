#pragma once
// The headless haptics backend: records each pattern with the game time.

#include <vector>

#include "platform/haptics/HapticsBackend.h"

namespace dw {

class Time;

/// One pattern the recorder saw.
struct HapticRecord {
  double time = 0;
  HapticPattern pattern = HapticPattern::Light;
  bool operator==(const HapticRecord&) const = default;
};

/// Records patterns; feels nothing.
class RecordingHapticsBackend : public HapticsBackend {
public:
  explicit RecordingHapticsBackend(const Time& time) : time_(time) {}
  void play(HapticPattern pattern) override;
  const std::vector<HapticRecord>& records() const { return records_; }
  void clear() { records_.clear(); }

private:
  const Time& time_;
  std::vector<HapticRecord> records_;
};

}  // namespace dw
