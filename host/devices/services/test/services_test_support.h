// Test helpers of the device services: a private working folder, files as
// byte vectors, fixtures made by real tools, and sample data.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Runs the test inside a fresh folder of its own and removes it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvo-services-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (!made) {
      ADD_FAILURE() << "mkdtemp failed";
      return;
    }
    path_ = made;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline Bytes readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Runs a shell command of the test itself (never of the code under test).
inline void runTool(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Text-like data that compresses well but not trivially: words picked by a
// fixed linear congruential sequence.
inline Bytes sampleText(size_t size, uint32_t seed = 12345) {
  static const char* const kWords[] = {"the ",  "quick ", "brown ", "fox ",    "jumps ", "over ",
                                       "lazy ", "dog ",   "and ",   "river\n", "stone ", "0123 "};
  Bytes out;
  out.reserve(size);
  uint32_t state = seed;
  while (out.size() < size) {
    state = state * 1103515245u + 12345u;
    for (const char* w = kWords[(state >> 16) % 12]; *w && out.size() < size; ++w) out.push_back(uint8_t(*w));
  }
  return out;
}

// Bytes with no structure at all.
inline Bytes noiseBytes(size_t size, uint32_t seed = 99) {
  Bytes out(size);
  uint32_t state = seed;
  for (auto& b : out) {
    state = state * 1664525u + 1013904223u;
    b = uint8_t(state >> 24);
  }
  return out;
}

inline std::string hexOf(const uint8_t* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

inline Bytes bytesOfHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}
