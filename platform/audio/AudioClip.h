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
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"

namespace dw {

/// Decoded sound: interleaved float samples in [-1, 1].
struct AudioClip : Asset {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;

  /// Sample frames (one sample per channel each).
  size_t frameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
  /// Seconds at normal pitch.
  double length() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0; }

  /// Decodes a RIFF/WAVE image: PCM 8 or 16 bit, or 32-bit float, mono or stereo. A LoadError
  /// names `where` and says what is wrong.
  static AudioClip fromWav(const std::vector<uint8_t>& bytes, const std::string& where);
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
  /// Renders the tone; a LoadError names `ctx`'s place when a value is out of range.
  AudioClip render(LoadContext& ctx) const;
};

/// A sound mixed from tones. The mix is scaled down when its loudest sample would pass `peak`, so
/// stacking layers never clips.
struct LayeredSynthDescription {
  std::vector<SynthDescription> layers;
  float peak = 0.8f;

  static void reflect(TypeBuilder& t);
  /// Renders at the first layer's sample rate (every layer must share it); a LoadError names `ctx`'s
  /// place and the layer when a value is out of range.
  AudioClip render(LoadContext& ctx) const;
};

template <>
struct AssetLoader<AudioClip> {
  static std::filesystem::path find(const std::string& resourcePath);
  static std::shared_ptr<AudioClip> load(const std::filesystem::path& file, LoadContext& ctx);
};

}  // namespace dw
