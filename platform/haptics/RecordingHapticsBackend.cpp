/*
 * Appends each played pattern, stamped with the game time, to a list.
 */
#include "platform/haptics/RecordingHapticsBackend.h"

#include "platform/core/Time.h"

namespace dw {

void RecordingHapticsBackend::play(HapticPattern pattern) { records_.push_back({time_.time(), pattern}); }

}  // namespace dw
