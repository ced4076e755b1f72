// WAV files put together chunk by chunk for the sound tests, so that a
// test can give any chunk a size its bytes do not have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline std::string littleEndian32Text(uint32_t value) {
  return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24 & 0xFF)};
}

// A chunk: its id, its declared size (the payload's unless given) and its
// payload, with no pad byte.
inline std::string wavChunk(const std::string& id, const std::string& payload,
                            std::optional<uint32_t> declared = std::nullopt) {
  return id + littleEndian32Text(declared.value_or(uint32_t(payload.size()))) + payload;
}

// A 16-bit mono PCM format chunk at 22050 Hz.
inline std::string wavFormat() {
  const std::string body = std::string("\x01\x00\x01\x00", 4) + littleEndian32Text(22050) + littleEndian32Text(44100) +
                           std::string("\x02\x00\x10\x00", 4);
  return wavChunk("fmt ", body);
}

// The RIFF header over the chunks.
inline std::string wavFile(const std::string& chunks, const std::string& riff = "RIFF",
                           const std::string& form = "WAVE") {
  return riff + littleEndian32Text(uint32_t(4 + chunks.size())) + form + chunks;
}

// Little-endian 16-bit samples as bytes.
inline std::string wavSamples(const std::vector<int16_t>& samples) {
  std::string bytes;
  for (int16_t sample : samples) {
    bytes += char(uint16_t(sample) & 0xFF);
    bytes += char(uint16_t(sample) >> 8);
  }
  return bytes;
}
