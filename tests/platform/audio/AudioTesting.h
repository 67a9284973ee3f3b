#pragma once
// Helpers for the audio tests: WAV images built in memory, written through a scratch assets root.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/ScratchResources.h"

namespace dw::testing_audio {

inline void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, uint16_t(v));
  put16(b, uint16_t(v >> 16));
}
inline void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

/// A WAV image; `extra` chunks go between fmt and data. The RIFF size is left as written.
struct WavFormat {
  uint16_t format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  uint16_t subFormat = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  std::vector<uint8_t> data;
  std::vector<uint8_t> extra;
  /// Declared data size; defaults to the real one.
  int64_t declaredData = -1;
};

inline WavFormat wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, std::vector<uint8_t> data,
                   std::vector<uint8_t> extra = {}) {
  WavFormat s;
  s.format = format;
  s.subFormat = format == 0xFFFE ? 1 : format;
  s.channels = channels;
  s.rate = rate;
  s.bits = bits;
  s.data = std::move(data);
  s.extra = std::move(extra);
  return s;
}

inline std::vector<uint8_t> makeWav(const WavFormat& s) {
  std::vector<uint8_t> b;
  putTag(b, "RIFF");
  put32(b, 0);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  const bool ext = s.format == 0xFFFE;
  put32(b, ext ? 40 : 16);
  put16(b, s.format);
  put16(b, s.channels);
  put32(b, s.rate);
  put32(b, s.rate * s.channels * s.bits / 8);
  put16(b, uint16_t(s.channels * s.bits / 8));
  put16(b, s.bits);
  if (ext) {
    put16(b, 22);
    put16(b, s.bits);
    put32(b, 0);
    put16(b, s.subFormat);
    for (int i = 0; i < 14; ++i) b.push_back(0);
  }
  b.insert(b.end(), s.extra.begin(), s.extra.end());
  putTag(b, "data");
  put32(b, uint32_t(s.declaredData >= 0 ? s.declaredData : int64_t(s.data.size())));
  b.insert(b.end(), s.data.begin(), s.data.end());
  const uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

inline std::vector<uint8_t> pcm16(std::initializer_list<int16_t> samples) {
  std::vector<uint8_t> b;
  for (int16_t s : samples) put16(b, uint16_t(s));
  return b;
}

/// Bytes as the text a scratch resource file is written from.
inline std::string bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace dw::testing_audio
