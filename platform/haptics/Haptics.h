#pragma once
// The engine's haptics service: game code asks for a pattern; the backend decides what is felt.
// Headless engines record; the desktop player installs the rumble backend.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/haptics/HapticsBackend.h"

namespace dw {

class RecordingHapticsBackend;

/// Reached with `engine.service<Haptics>()`.
class Haptics : public EngineService {
public:
  explicit Haptics(Engine& engine);
  ~Haptics() override;

  /// Plays a pattern unless haptics are switched off.
  void play(HapticPattern pattern);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  void setBackend(std::unique_ptr<HapticsBackend> backend);
  HapticsBackend& backend() { return *backend_; }
  /// The recorder, when it is the backend.
  RecordingHapticsBackend* recording() const { return recording_; }

  /// At input: lets the backend run multi-pulse patterns on real time.
  void onPhase(FramePhase phase) override;

private:
  Engine& engine_;
  std::unique_ptr<HapticsBackend> backend_;
  RecordingHapticsBackend* recording_ = nullptr;
  bool enabled_ = true;
};

}  // namespace dw
