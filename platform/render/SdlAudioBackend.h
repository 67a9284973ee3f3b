#pragma once
// The desktop audio backend: an SDL audio device whose callback runs the mixer.

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"

namespace dw {

/// Plays voices through SDL. Without a sound device it runs on SDL's "dummy" driver, which consumes
/// audio in real time and outputs nothing, so sounds still start, end and loop as on a device.
class SdlAudioBackend : public AudioMixer {
public:
  /// Opens the default device; if none opens, switches SDL to the dummy driver and retries, with one
  /// information line. Null, with an error line, when SDL audio cannot start at all.
  static std::unique_ptr<SdlAudioBackend> open();
  ~SdlAudioBackend() override;

  /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...).
  const std::string& driver() const { return driver_; }

private:
  SdlAudioBackend() : AudioMixer(48000, 2) {}
  bool openDevice(std::string& error);

  uint32_t device_ = 0;
  std::string driver_;
};

}  // namespace dw
