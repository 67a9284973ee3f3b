#pragma once
// The desktop audio backend: an SDL audio device whose callback runs the mixer.

#include <memory>
#include <string>
#include <thread>

#include "platform/audio/AudioMixer.h"

namespace dw {

/// Plays voices through SDL. Without a sound device it runs on SDL's "dummy" driver, which consumes
/// audio in real time and outputs nothing, so sounds still start, end and loop as on a device.
class SdlAudioBackend : public AudioMixer {
public:
  /// Opens the default device on a thread of its own (probing for one can take a tenth of a second, and
  /// the first frame does not wait for it); if none opens, switches SDL to the dummy driver and retries,
  /// with one information line, or gives an error line when SDL audio cannot start at all. Voices
  /// started meanwhile play from when the device runs.
  static std::unique_ptr<SdlAudioBackend> open();
  ~SdlAudioBackend() override;

  /// Waits until the device is open; false when SDL audio could not start (nothing then plays).
  bool waitUntilOpen();
  /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...), once `waitUntilOpen` returned.
  const std::string& driver() const { return driver_; }

private:
  SdlAudioBackend() : AudioMixer(48000, 2) {}
  void openDeviceOrDummy();
  /// Opens the current driver's default device with buffers of `bufferFrames` sample frames.
  bool openDevice(int bufferFrames, std::string& error);

  std::thread opening_;
  uint32_t device_ = 0;
  std::string driver_;
};

}  // namespace dw
