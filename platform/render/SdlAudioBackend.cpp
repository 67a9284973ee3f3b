#include "platform/render/SdlAudioBackend.h"

#include <SDL.h>

#include "platform/log/Log.h"
#include "platform/render/SdlSubsystems.h"

namespace dw {

namespace {
void mixCallback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)) / mixer->outputChannels());
}
}  // namespace

bool SdlAudioBackend::openDevice(int bufferFrames, std::string& error) {
  if (!sdlAudio_) {
    auto lock = lockSdlSubsystems();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    sdlAudio_ = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = Uint16(bufferFrames);
  want.callback = mixCallback;
  want.userdata = static_cast<AudioMixer*>(this);
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    error = SDL_GetError();
    return false;
  }
  setOutputFormat(have.freq, have.channels);
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  SDL_PauseAudioDevice(device, 0);
  device_ = device;
  return true;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
  std::unique_ptr<SdlAudioBackend> backend = unopened();
  backend->startOpening();
  return backend;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::unopened() {
  return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
}

void SdlAudioBackend::startOpening() {
  if (!thread_.joinable()) thread_ = std::thread([this] { runDevice(); });
}

void SdlAudioBackend::runDevice() {
  openDeviceOrDummy();
  std::unique_lock lock(mutex_);
  openingDone_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return closing_; });
  lock.unlock();
  // Closing waits for a running callback, so the mixer is never used after this.
  if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudioBackend::openDeviceOrDummy() {
  std::string error;
  if (openDevice(1024, error)) return;
  logInfo("Audio: no sound device (" + error + "); using SDL's dummy audio driver");
  if (sdlAudio_) {
    // The driver that found no device shuts down before the subsystem is let go: ALSA's waits up to a
    // tenth of a second for its device watcher, which is not worth holding the lock for.
    SDL_AudioQuit();
    auto lock = lockSdlSubsystems();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio_ = false;
  }
  {
    auto lock = lockSdlSubsystems();
    // Above the environment's choice, which is what failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  // The dummy driver sleeps a whole buffer between callbacks, and closing waits for that sleep: short
  // buffers let a session end without a pause (nothing is heard, so latency does not matter).
  if (!openDevice(256, error)) logError("Audio: SDL audio cannot start: " + error);
}

bool SdlAudioBackend::waitUntilOpen() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return openingDone_; });
  return device_ != 0;
}

void SdlAudioBackend::beginClosing() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  changed_.notify_all();
}

SdlAudioBackend::~SdlAudioBackend() {
  beginClosing();
  if (thread_.joinable()) thread_.join();
  if (!sdlAudio_) return;
  auto lock = lockSdlSubsystems();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace dw
