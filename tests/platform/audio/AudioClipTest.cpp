#include <gtest/gtest.h>

#include <cmath>

#include "AudioTesting.h"
#include "platform/audio/AudioClip.h"

namespace dw {
namespace {

using namespace testing_audio;

TEST(WavDecoding, FormatsAndLayouts) {
  std::vector<uint8_t> floats;
  for (float f : {0.5f, -0.25f, 2.0f}) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    put32(floats, u);
  }
  std::vector<uint8_t> oddChunk;  // a LIST chunk of odd size, padded to even
  putTag(oddChunk, "LIST");
  put32(oddChunk, 3);
  oddChunk.insert(oddChunk.end(), {'a', 'b', 'c', 0});

  struct Case {
    const char* name;
    WavFormat format;
    int rate, channels;
    std::vector<float> samples;
  } cases[] = {
      {"PCM 16 mono", wav(1, 1, 8000, 16, pcm16({0, 16384, -32768, 32767})), 8000, 1, {0, 0.5f, -1, 32767 / 32768.0f}},
      {"PCM 16 stereo", wav(1, 2, 44100, 16, pcm16({16384, -16384, 8192, 0})), 44100, 2, {0.5f, -0.5f, 0.25f, 0}},
      {"PCM 8 unsigned", wav(1, 1, 11025, 8, {128, 255, 0, 192}), 11025, 1, {0, 127 / 128.0f, -1, 0.5f}},
      {"float 32, clipped", wav(3, 1, 22050, 32, floats), 22050, 1, {0.5f, -0.25f, 1}},
      {"extensible PCM 16", wav(0xFFFE, 1, 16000, 16, pcm16({-16384, 16384})), 16000, 1, {-0.5f, 0.5f}},
      {"odd chunk before data", wav(1, 1, 8000, 16, pcm16({8192}), oddChunk), 8000, 1, {0.25f}},
      {"trailing half frame dropped", wav(1, 2, 8000, 16, pcm16({16384, 16384, 100})), 8000, 2, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip clip = AudioClip::fromWav(makeWav(c.format), "test.wav");
    EXPECT_EQ(clip.sampleRate, c.rate);
    EXPECT_EQ(clip.channels, c.channels);
    ASSERT_EQ(clip.samples().size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(clip.samples()[i], c.samples[i], 1e-6f) << "sample " << i;
    EXPECT_DOUBLE_EQ(clip.length(), double(c.samples.size() / size_t(c.channels)) / c.rate);
  }
}

TEST(WavDecoding, BadFilesSayWhereAndWhat) {
  auto truncated = makeWav(wav(1, 1, 8000, 16, pcm16({1, 2, 3, 4})));
  // Four samples take 8 bytes. Cutting 3 leaves 5 while the chunk header still declares 8, which
  // are the numbers in the expected message.
  truncated.resize(truncated.size() - 3);
  std::vector<uint8_t> noData = makeWav({});
  // The RIFF header takes 12 bytes, the fmt chunk header 8 and its body 16, so the cut falls just
  // before the data tag.
  noData.resize(36);  // header and fmt only
  std::vector<uint8_t> noFormat;
  putTag(noFormat, "RIFF");
  put32(noFormat, 12);
  putTag(noFormat, "WAVE");
  putTag(noFormat, "data");
  put32(noFormat, 0);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"not a WAV", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE file"},
      {"empty", {}, "not a RIFF/WAVE file"},
      {"truncated data", truncated, "truncated: the data chunk declares 8 bytes but only 5 follow"},
      {"no fmt", noFormat, "no fmt chunk"},
      {"no data", noData, "no data chunk"},
      {"24 bit", makeWav(wav(1, 1, 8000, 24, {0, 0, 0})), "unsupported sample format 1 with 24 bits"},
      {"three channels", makeWav(wav(1, 3, 8000, 16, pcm16({0, 0, 0}))), "unsupported channel count 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      AudioClip::fromWav(c.bytes, "Audio/Bad.wav");
      ADD_FAILURE() << "decoded";
    } catch (const LoadError& e) {
      // Searching backwards from position 0 can match only at the start, so this checks for a
      // prefix.
      EXPECT_EQ(std::string(e.what()).rfind("Audio/Bad.wav: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(AudioClipResources, WavFirstThenSynthDescriptionAndBadFilesLoadAsNull) {
  const ScratchResources assets("dw-audio-resources");
  assets.write("Sfx/Hit.wav", bytes(makeWav(wav(1, 1, 8000, 16, pcm16({1, 2, 3, 4})))));
  // Competes with the WAV of the same name. The 4 frames expected below show that the WAV wins.
  assets.write("Sfx/Hit.json", R"({"duration": 1})");
  assets.write("Sfx/Click.json", R"({"waveform": "Square", "duration": 0.1, "sampleRate": 8000})");
  auto truncated = makeWav(wav(1, 1, 8000, 16, pcm16({1, 2, 3, 4})));
  truncated.resize(truncated.size() - 2);
  const auto badFile = assets.write("Sfx/Broken.wav", bytes(truncated));

  auto hit = Resources::load<AudioClip>("Sfx/Hit");
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->name, "Hit");
  EXPECT_EQ(hit->frameCount(), 4u);
  auto click = Resources::load<AudioClip>("Sfx/Click");
  ASSERT_TRUE(click);
  // 0.1 s at 8000 Hz.
  EXPECT_EQ(click->frameCount(), 800u);

  Log::setStderr(false);
  ScopedLogCapture log;
  EXPECT_FALSE(Resources::load<AudioClip>("Sfx/Broken"));
  EXPECT_TRUE(log->contains(badFile.string() + ": truncated"));
  EXPECT_FALSE(Resources::load<AudioClip>("Sfx/Missing"));
  EXPECT_TRUE(log->contains("missing asset 'Sfx/Missing'"));
}

// Reads and renders under one context, so an error from either step carries the same path.
AudioClip synth(const std::string& json) {
  SynthDescription d;
  LoadContext ctx("Audio/Tone.json");
  readFields(recordInfo<SynthDescription>(), &d, Json::parse(json), ctx);
  return d.render(ctx);
}

TEST(SynthesisedClips, LengthAndSampleCount) {
  struct Case {
    const char* json;
    size_t frames;
  } cases[] = {
      {R"({"duration": 0.2, "sampleRate": 22050})", 4410},
      {R"({"duration": 1.5, "sampleRate": 8000, "waveform": "Noise"})", 12000},
      {R"({"duration": 0.01, "sampleRate": 44100, "waveform": "Saw"})", 441},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const AudioClip clip = synth(c.json);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.frameCount(), c.frames);
    EXPECT_EQ(clip.samples().size(), c.frames);  // the length known before the samples are made is theirs
    EXPECT_NEAR(clip.length(), Json::parse(c.json)["duration"].get<double>(), 1e-9);
  }
}

TEST(SynthesisedClips, PitchEnvelopeAndRepeatableNoise) {
  const AudioClip tone = synth(R"({"frequency": 100, "duration": 1, "sampleRate": 8000, "volume": 0.5,
                                   "attack": 0.1, "decay": 0, "sustain": 1, "release": 0.1})");
  int crossings = 0;
  float peak = 0;
  for (size_t i = 1; i < tone.samples().size(); ++i) {
    crossings += (tone.samples()[i - 1] < 0) != (tone.samples()[i] < 0);
    peak = std::max(peak, std::abs(tone.samples()[i]));
  }
  EXPECT_NEAR(crossings, 200, 2);  // two per cycle
  EXPECT_NEAR(peak, 0.5f, 1e-3f);
  EXPECT_LT(std::abs(tone.samples()[40]), 0.5f * 0.06f);   // 5 ms into a 100 ms attack
  EXPECT_LT(std::abs(tone.samples().back()), 0.5f * 0.01f);  // released to silence

  const auto a = synth(R"({"waveform": "Noise", "seed": 3})").samples();
  EXPECT_EQ(a, synth(R"({"waveform": "Noise", "seed": 3})").samples());
  EXPECT_NE(a, synth(R"({"waveform": "Noise", "seed": 4})").samples());
}

TEST(SynthesisedClips, OutOfRangeValuesNameTheFile) {
  for (const char* json : {R"({"duration": 0})", R"({"frequency": -5})", R"({"sampleRate": 100})", R"({"sustain": 2})"}) {
    SCOPED_TRACE(json);
    try {
      synth(json);
      ADD_FAILURE() << "rendered";
    } catch (const LoadError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Audio/Tone.json: ", 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(synth(R"({"waveform": "Pulse"})"), LoadError);
  EXPECT_THROW(synth(R"({"lowpass": -1})"), LoadError);
}

AudioClip layered(const std::string& json) {
  LayeredSynthDescription d;
  LoadContext ctx("Audio/Chord.json");
  readFields(recordInfo<LayeredSynthDescription>(), &d, Json::parse(json), ctx);
  return d.render(ctx);
}

TEST(SynthesisedClips, LayersStartAtTheirDelayAndTheMixStaysUnderItsPeak) {
  const AudioClip chord = layered(R"({"peak": 0.5, "layers": [
      {"frequency": 200, "duration": 0.5, "sampleRate": 8000, "sustain": 1, "decay": 0},
      {"frequency": 300, "duration": 0.25, "delay": 0.5, "sampleRate": 8000, "sustain": 1, "decay": 0},
      {"frequency": 500, "duration": 0.5, "sampleRate": 8000, "sustain": 1, "decay": 0}]})");
  EXPECT_EQ(chord.frameCount(), 6000u);  // the last layer ends at 0.75 s
  EXPECT_EQ(chord.samples().size(), 6000u);
  float peak = 0;
  for (float s : chord.samples()) peak = std::max(peak, std::abs(s));
  EXPECT_NEAR(peak, 0.5f, 1e-4f);  // two full tones together would pass 1: scaled down, not clipped

  // A quiet mix keeps its level; the lone second layer sounds from its delay on.
  const AudioClip quiet = layered(R"({"layers": [{"duration": 0.1, "sampleRate": 8000, "volume": 0.2},
      {"duration": 0.1, "delay": 0.2, "sampleRate": 8000, "volume": 0.2, "frequency": 1000}]})");
  const auto loudest = [&](size_t from, size_t to) {
    float m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, std::abs(quiet.samples()[i]));
    return m;
  };
  EXPECT_NEAR(loudest(0, 800), 0.2f, 0.01f);
  EXPECT_EQ(loudest(800, 1600), 0.0f);
  EXPECT_NEAR(loudest(1600, 2400), 0.2f, 0.01f);
}

TEST(SynthesisedClips, ALowPassSoftensNoise) {
  const auto roughness = [](const AudioClip& c) {
    double sum = 0;
    for (size_t i = 1; i < c.samples().size(); ++i) sum += std::abs(c.samples()[i] - c.samples()[i - 1]);
    return sum;
  };
  const AudioClip raw = synth(R"({"waveform": "Noise", "sampleRate": 8000})");
  const AudioClip soft = synth(R"({"waveform": "Noise", "sampleRate": 8000, "lowpass": 400})");
  EXPECT_LT(roughness(soft), roughness(raw) * 0.5);
}

TEST(SynthesisedClips, BadLayersSayWhichLayer) {
  struct Case {
    const char* json;
    const char* says;
  } cases[] = {
      {R"({"layers": []})", "layers: at least one layer is needed"},
      {R"({"peak": 1.5, "layers": [{}]})", "peak must be above 0 and at most 1"},
      {R"({"layers": [{}, {"sampleRate": 8000}]})", "layers[1]: sampleRate differs from the first layer's"},
      {R"({"layers": [{}, {"duration": -1}]})", "layers[1]"},
      {R"({"layers": [{"delay": -0.5}]})", "layers[0]: delay must be within 0 to 60 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      layered(c.json);
      ADD_FAILURE() << "rendered";
    } catch (const LoadError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("Audio/Chord.json", 0), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace dw
