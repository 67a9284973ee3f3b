#include "platform/render/SdlAudioBackend.h"

#include <SDL.h>

#include "platform/log/Log.h"

namespace dw {

namespace {
void mixCallback(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<AudioMixer*>(user);
  mixer->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)) / mixer->outputChannels());
}
}  // namespace

bool SdlAudioBackend::openDevice(int bufferFrames, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = Uint16(bufferFrames);
  want.callback = mixCallback;
  want.userdata = static_cast<AudioMixer*>(this);
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  setOutputFormat(have.freq, have.channels);
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  backend->opening_ = std::thread([b = backend.get()] { b->openDeviceOrDummy(); });
  return backend;
}

void SdlAudioBackend::openDeviceOrDummy() {
  std::string error;
  if (openDevice(1024, error)) return;
  logInfo("Audio: no sound device (" + error + "); using SDL's dummy audio driver");
  // Above the environment's choice, which is what failed.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  // The dummy driver sleeps a whole buffer between callbacks, and closing waits for that sleep: short
  // buffers let a session end without a pause (nothing is heard, so latency does not matter).
  if (!openDevice(256, error)) logError("Audio: SDL audio cannot start: " + error);
}

bool SdlAudioBackend::waitUntilOpen() {
  if (opening_.joinable()) opening_.join();
  return device_ != 0;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (!waitUntilOpen()) return;
  // Closing waits for a running callback, so the mixer is never used after this.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace dw
