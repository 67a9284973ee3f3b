#pragma once
// Sound data: PCM samples from a WAV file, or a tone the game synthesises from a small JSON
// description ("Audio/Click.json"):
//   {"waveform": "square", "frequency": 660, "frequencyEnd": 440, "duration": 0.12, "volume": 0.8,
//    "sampleRate": 22050, "attack": 0.005, "decay": 0.03, "sustain": 0.6, "release": 0.05, "seed": 7}
// or a sound made of several such tones, each starting after its own delay, mixed and kept under a peak:
//   {"peak": 0.8, "layers": [{"waveform": "Noise", "lowpass": 1800, "duration": 0.08},
//                            {"waveform": "Sine", "frequency": 180, "delay": 0.01, "duration": 0.15}]}
// A resource path finds "<path>.wav" first, then "<path>.json".

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"

namespace dw {

/// Sound: interleaved float samples in [-1, 1]. A synthesised clip knows its length at once and makes
/// its samples the first time they are asked for (when it first plays), so loading a scene's sounds
/// costs nothing until they are heard, and a headless run, which only records lengths, never makes them.
struct AudioClip : Asset {
  int sampleRate = 44100;
  int channels = 1;

  AudioClip() = default;
  AudioClip(int sampleRate, int channels, std::vector<float> samples);
  /// `frames` sample frames that `make` returns (frames × channels samples) on first use.
  AudioClip(int sampleRate, int channels, size_t frames, std::function<std::vector<float>()> make);

  /// The samples, made now if they have not been yet; safe from any thread.
  const std::vector<float>& samples() const;
  /// Sample frames (one sample per channel each).
  size_t frameCount() const { return frames_; }
  /// Seconds at normal pitch.
  double length() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0; }

  /// Decodes a RIFF/WAVE image: PCM 8 or 16 bit, or 32-bit float, mono or stereo. A LoadError
  /// names `where` and says what is wrong.
  static AudioClip fromWav(const std::vector<uint8_t>& bytes, const std::string& where);

private:
  /// Shared by copies of the clip, which are the same sound.
  struct Samples {
    std::once_flag made;
    std::function<std::vector<float>()> make;
    std::vector<float> data;
  };
  size_t frames_ = 0;
  std::shared_ptr<Samples> samples_ = std::make_shared<Samples>();
};

enum class Waveform { Sine, Square, Triangle, Saw, Noise };
DW_ENUM_NAMES(Waveform, "Sine", "Square", "Triangle", "Saw", "Noise")

/// A synthesised tone: the waveform glides from `frequency` to `frequencyEnd` (when positive) and
/// follows an attack-decay-sustain-release envelope inside `duration`.
struct SynthDescription {
  Waveform waveform = Waveform::Sine;
  float frequency = 440;
  float frequencyEnd = 0;
  float duration = 0.2f;
  float volume = 1;
  int sampleRate = 22050;
  float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
  /// Noise is drawn from its own generator with this seed, so a clip never depends on game state.
  int seed = 1;
  /// Cut-off of a gentle low-pass filter in Hz, softening noise and bright waves; 0 for none.
  float lowpass = 0;
  /// As a layer of a layered sound: seconds into the sound at which this tone starts.
  float delay = 0;

  static void reflect(TypeBuilder& t);
  /// The tone's clip, made when first played; a LoadError names `ctx`'s place when a value is out of range.
  AudioClip render(LoadContext& ctx) const;
  /// Throws a LoadError naming `ctx`'s place when a value is out of range.
  void check(LoadContext& ctx) const;
  /// Sample frames of the tone.
  size_t frameCount() const;
  /// The tone's samples; the description must have passed `check`.
  std::vector<float> samples() const;
};

/// A sound mixed from tones. The mix is scaled down when its loudest sample would pass `peak`, so
/// stacking layers never clips.
struct LayeredSynthDescription {
  std::vector<SynthDescription> layers;
  float peak = 0.8f;

  static void reflect(TypeBuilder& t);
  /// The mix at the first layer's sample rate (every layer must share it), made when first played; a
  /// LoadError names `ctx`'s place and the layer when a value is out of range.
  AudioClip render(LoadContext& ctx) const;
};

template <>
struct AssetLoader<AudioClip> {
  static std::filesystem::path find(const std::string& resourcePath);
  static std::shared_ptr<AudioClip> load(const std::filesystem::path& file, LoadContext& ctx);
};

}  // namespace dw
