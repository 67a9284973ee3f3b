#pragma once
// The desktop audio backend: an SDL audio device whose callback runs the mixer.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/AudioMixer.h"

namespace dw {

/// Plays voices through SDL. Without a sound device it runs on SDL's "dummy" driver, which consumes
/// audio in real time and outputs nothing, so sounds still start, end and loop as on a device.
class SdlAudioBackend : public AudioMixer {
public:
  /// Opens the default device on a thread of its own, which keeps it until closing (probing for one
  /// can take a tenth of a second, and nothing waits for it); if none opens, switches SDL to the dummy
  /// driver and retries, with one information line, or gives an error line when SDL audio cannot start
  /// at all. Voices started meanwhile play from when the device runs.
  static std::unique_ptr<SdlAudioBackend> open();
  /// A backend whose device is looked for only from `startOpening` on: voices can be started before.
  static std::unique_ptr<SdlAudioBackend> unopened();
  /// Starts looking for the device, as `open` does; once only.
  void startOpening();
  /// Closes the device, if `beginClosing` has not, waits until it is closed and quits SDL audio.
  ~SdlAudioBackend() override;

  /// Waits until the device is open, once opening started; false when SDL audio could not start (nothing
  /// then plays).
  bool waitUntilOpen();
  /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy"...), once `waitUntilOpen` returned.
  const std::string& driver() const { return driver_; }
  /// Has the device closed on its thread, without waiting: closing waits out the driver's last
  /// buffers, which can then pass while the rest of a session's ending goes on. Nothing plays after.
  void beginClosing();

private:
  SdlAudioBackend() : AudioMixer(48000, 2) {}
  /// The device's thread: opens it, keeps it until closing begins, closes it.
  void runDevice();
  void openDeviceOrDummy();
  /// Opens the current driver's default device with buffers of `bufferFrames` sample frames.
  bool openDevice(int bufferFrames, std::string& error);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool openingDone_ = false, closing_ = false;
  /// Whether this backend holds SDL's audio subsystem; the device thread's until it ends.
  bool sdlAudio_ = false;
  uint32_t device_ = 0;
  std::string driver_;
};

}  // namespace dw
