#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>

namespace dw {

namespace {

// The bytes are joined lowest first, so the result does not depend on the host's byte order.
uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(int sampleRate, int channels, std::vector<float> samples)
    : sampleRate(sampleRate), channels(channels), frames_(channels > 0 ? samples.size() / size_t(channels) : 0) {
  samples_->data = std::move(samples);
}

AudioClip::AudioClip(int sampleRate, int channels, size_t frames, std::function<std::vector<float>()> make)
    : sampleRate(sampleRate), channels(channels), frames_(frames) {
  samples_->make = std::move(make);
}

const std::vector<float>& AudioClip::samples() const {
  std::call_once(samples_->made, [&] {
    if (!samples_->make) return;
    samples_->data = samples_->make();
    samples_->make = nullptr;
  });
  return samples_->data;
}

AudioClip AudioClip::fromWav(const std::vector<uint8_t>& bytes, const std::string& where) {
  auto fail = [&](const std::string& what) -> void { throw LoadError(where + ": " + what); };
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
    fail("not a RIFF/WAVE file");

  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string id(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
    const size_t size = readU32(&bytes[at + 4]);
    const size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > bytes.size()) fail("truncated fmt chunk");
      format = readU16(&bytes[body]);
      channels = readU16(&bytes[body + 2]);
      rate = readU32(&bytes[body + 4]);
      bits = readU16(&bytes[body + 14]);
      if (format == kFormatExtensible) {
        if (size < 26 || body + 26 > bytes.size()) fail("truncated extensible fmt chunk");
        format = readU16(&bytes[body + 24]);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (id == "data") {
      if (body + size > bytes.size())
        fail("truncated: the data chunk declares " + std::to_string(size) + " bytes but only " +
             std::to_string(bytes.size() - body) + " follow");
      data = &bytes[body];
      dataSize = size;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) fail("no fmt chunk");
  if (!data) fail("no data chunk");
  if (channels != 1 && channels != 2) fail("unsupported channel count " + std::to_string(channels) + " (mono or stereo only)");
  if (rate == 0) fail("sample rate 0");
  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16);
  const bool flt = format == kFormatFloat && bits == 32;
  if (!pcm && !flt)
    fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) +
         " bits (PCM 8 or 16 bit, or 32-bit float)");

  const size_t width = bits / 8, frame = width * channels;
  const size_t count = dataSize / frame * channels;  // a trailing partial frame is padding, not sound
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + i * width;
    if (flt) {
      const uint32_t u = readU32(p);
      float f;
      std::memcpy(&f, &u, sizeof f);
      samples[i] = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    } else if (bits == 16) {
      samples[i] = float(int16_t(readU16(p))) / 32768.0f;
    } else {
      samples[i] = (float(p[0]) - 128.0f) / 128.0f;
    }
  }
  return AudioClip(int(rate), channels, std::move(samples));
}

void SynthDescription::reflect(TypeBuilder& t) {
  t.field("waveform", &SynthDescription::waveform)
      .field("frequency", &SynthDescription::frequency)
      .field("frequencyEnd", &SynthDescription::frequencyEnd)
      .field("duration", &SynthDescription::duration)
      .field("volume", &SynthDescription::volume)
      .field("sampleRate", &SynthDescription::sampleRate)
      .field("attack", &SynthDescription::attack)
      .field("decay", &SynthDescription::decay)
      .field("sustain", &SynthDescription::sustain)
      .field("release", &SynthDescription::release)
      .field("seed", &SynthDescription::seed)
      .field("lowpass", &SynthDescription::lowpass)
      .field("delay", &SynthDescription::delay);
}

void LayeredSynthDescription::reflect(TypeBuilder& t) {
  t.field("layers", &LayeredSynthDescription::layers).field("peak", &LayeredSynthDescription::peak);
}

AudioClip LayeredSynthDescription::render(LoadContext& ctx) const {
  if (layers.empty()) ctx.fail("layers: at least one layer is needed");
  if (!(peak > 0 && peak <= 1)) ctx.fail("peak must be above 0 and at most 1");
  const int sampleRate = layers.front().sampleRate;
  std::vector<size_t> starts;
  size_t frames = 0;
  for (size_t i = 0; i < layers.size(); ++i) {
    const SynthDescription& layer = layers[i];
    LoadContext::Scope scope(ctx, "layers[" + std::to_string(i) + "]");
    if (layer.sampleRate != sampleRate) ctx.fail("sampleRate differs from the first layer's");
    if (!(layer.delay >= 0 && layer.delay <= 60)) ctx.fail("delay must be within 0 to 60 seconds");
    layer.check(ctx);
    starts.push_back(size_t(std::lround(double(layer.delay) * sampleRate)));
    frames = std::max(frames, starts.back() + layer.frameCount());
  }
  return AudioClip(sampleRate, 1, frames, [layers = layers, starts, frames, peak = peak] {
    std::vector<float> mix(frames, 0.0f);
    for (size_t i = 0; i < layers.size(); ++i) {
      const std::vector<float> tone = layers[i].samples();
      for (size_t s = 0; s < tone.size(); ++s) mix[starts[i] + s] += tone[s];
    }
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    if (loudest > peak)
      for (float& s : mix) s *= peak / loudest;
    return mix;
  });
}

AudioClip SynthDescription::render(LoadContext& ctx) const {
  check(ctx);
  return AudioClip(sampleRate, 1, frameCount(), [tone = *this] { return tone.samples(); });
}

size_t SynthDescription::frameCount() const { return size_t(std::lround(double(duration) * sampleRate)); }

void SynthDescription::check(LoadContext& ctx) const {
  if (!(duration > 0 && duration <= 60)) ctx.fail("duration must be above 0 and at most 60 seconds");
  if (sampleRate < 8000 || sampleRate > 192000) ctx.fail("sampleRate must be between 8000 and 192000");
  if (!(frequency > 0)) ctx.fail("frequency must be above 0");
  if (attack < 0 || decay < 0 || release < 0 || sustain < 0 || sustain > 1)
    ctx.fail("envelope times must not be negative and sustain must be within 0 to 1");
  if (lowpass < 0) ctx.fail("lowpass must not be negative");
}

std::vector<float> SynthDescription::samples() const {
  const size_t count = frameCount();
  std::vector<float> out(count);
  uint32_t noise = uint32_t(seed);  // a plain LCG: the same clip on every build
  const float endFrequency = frequencyEnd > 0 ? frequencyEnd : frequency;
  double phase = 0;  // in cycles, so a glide stays continuous
  // One-pole low-pass: each output moves `smoothing` of the way towards the raw sample.
  const float smoothing =
      lowpass > 0 ? 1.0f - std::exp(-glm::two_pi<float>() * lowpass / float(sampleRate)) : 1.0f;
  float filtered = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = float(i) / float(sampleRate);
    const float progress = float(i) / float(count);
    float env = sustain;
    if (t < attack) env = t / attack;
    else if (t < attack + decay) env = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    const float untilEnd = duration - t;
    if (release > 0 && untilEnd < release) env *= untilEnd / release;

    const double p = phase - std::floor(phase);
    float wave = 0;
    switch (waveform) {
      case Waveform::Sine: wave = float(std::sin(p * glm::two_pi<double>())); break;
      case Waveform::Square: wave = p < 0.5 ? 1.0f : -1.0f; break;
      case Waveform::Triangle: wave = float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p); break;
      case Waveform::Saw: wave = float(2 * p - 1); break;
      case Waveform::Noise:
        noise = noise * 1664525u + 1013904223u;
        wave = float(noise >> 8) / float(1u << 23) - 1.0f;
        break;
    }
    filtered += smoothing * (wave - filtered);
    out[i] = std::clamp(filtered * env * volume, -1.0f, 1.0f);
    phase += (frequency + (endFrequency - frequency) * progress) / double(sampleRate);
  }
  return out;
}

std::filesystem::path AssetLoader<AudioClip>::find(const std::string& resourcePath) {
  return Resources::find(resourcePath, {".wav", ".json"});
}

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::load(const std::filesystem::path& file, LoadContext& ctx) {
  if (file.extension() == ".json") {
    const Json data = readJsonFile(file);
    if (data.is_object() && data.contains("layers")) {
      LayeredSynthDescription sound;
      readFields(recordInfo<LayeredSynthDescription>(), &sound, data, ctx);
      return std::make_shared<AudioClip>(sound.render(ctx));
    }
    SynthDescription synth;
    readFields(recordInfo<SynthDescription>(), &synth, data, ctx);
    return std::make_shared<AudioClip>(synth.render(ctx));
  }
  return std::make_shared<AudioClip>(AudioClip::fromWav(readBinaryFile(file), file.string()));
}

}  // namespace dw
