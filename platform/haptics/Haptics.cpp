/*
 * Passes patterns to one owned backend, a recorder until setBackend replaces it.
 */
#include "platform/haptics/Haptics.h"

#include "platform/haptics/RecordingHapticsBackend.h"

namespace dw {

Haptics::Haptics(Engine& engine) : engine_(engine) {
  auto recorder = std::make_unique<RecordingHapticsBackend>(engine_.time());
  recording_ = recorder.get();
  backend_ = std::move(recorder);
}

Haptics::~Haptics() = default;

void Haptics::play(HapticPattern pattern) {
  if (enabled_) backend_->play(pattern);
}

void Haptics::setBackend(std::unique_ptr<HapticsBackend> backend) {
  // Ignoring null keeps backend_ set, which play and onPhase rely on.
  if (!backend) return;
  // Must be read before the move empties backend; another backend type gives null.
  recording_ = dynamic_cast<RecordingHapticsBackend*>(backend.get());
  backend_ = std::move(backend);
}

void Haptics::onPhase(FramePhase phase) {
  if (phase == FramePhase::Input) backend_->update(engine_.time().unscaledTime());
}

}  // namespace dw
