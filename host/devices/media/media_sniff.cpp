// The header table of the audio formats and the box walk of MP4/3GP files.
// Everything reads from memory with bounds checks.
#include "host/devices/media/media_sniff.h"

#include <cstring>

namespace {

bool at(const uint8_t* bytes, size_t offset, const char* text) {
  return std::memcmp(bytes + offset, text, std::strlen(text)) == 0;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Nesting deeper than this is no real file: the walk gives up.
constexpr int kMaxDepth = 16;

class BoxWalk {
 public:
  BoxWalk(const uint8_t* data, size_t size, qvoMediaCodes* codes) : data_(data), size_(size), codes_(codes) {}

  // Boxes from `position` up to `end`; false on a damaged box. `done` is set
  // once both codecs are known. Every box moves the position forward to its
  // own end, which never lies past `end`, so the walk always ends.
  bool Boxes(size_t end, int depth) {
    if (depth > kMaxDepth) return false;
    while (position_ < end && !done_) {
      if (!Box(end, depth)) return false;
    }
    return true;
  }

  bool done() const { return done_; }

 private:
  bool Read(void* out, size_t count) {
    if (position_ > size_ || size_ - position_ < count) return false;
    std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
  }

  // One box inside a parent that ends at `limit`.
  bool Box(size_t limit, int depth) {
    uint8_t header[8];
    if (!Read(header, sizeof header)) return false;
    uint64_t size = be32(header);
    size_t headerSize = 8;
    if (size == 1) {
      // A 64-bit size follows the type.
      uint8_t large[8];
      if (!Read(large, sizeof large)) return false;
      size = uint64_t(be32(large)) << 32 | be32(large + 4);
      headerSize = 16;
    }
    if (size < headerSize) return false;
    const size_t start = position_ - headerSize;
    // The size is compared with what the parent has left, never added to
    // the start: a 64-bit size near 2^64 would wrap the end below the start
    // and send the walk back for ever. A box that claims more than its
    // parent holds ends with its parent.
    const size_t end = size >= limit - start ? limit : start + size_t(size);
    const char* type = reinterpret_cast<const char*>(header + 4);
    auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };

    if (is("ftyp")) {
      position_ += 8;  // major brand and minor version
      bool matched = false;
      uint8_t brand[4];
      while (position_ + 4 <= end && Read(brand, 4)) {
        if (brand[0] == '3' && brand[1] == 'g') {
          codes_->container = 2;
          matched = true;
        } else if (!std::memcmp(brand, "mp42", 4) || !std::memcmp(brand, "mp41", 4) ||
                   !std::memcmp(brand, "isom", 4) || !std::memcmp(brand, "iso2", 4) ||
                   (brand[0] == 'q' && brand[1] == 't')) {
          codes_->container = 1;
          matched = true;
        }
      }
      if (!matched) return false;
    } else if (is("moov") || is("trak") || is("mdia") || is("minf") || is("stbl")) {
      if (!Boxes(end, depth + 1)) return false;
      if (codes_->video && codes_->audio) done_ = true;
      if (done_) return true;
    } else if (is("stsd")) {
      position_ += 8;  // version, flags, entry count
      uint8_t entry[8];
      if (!Read(entry, sizeof entry)) return false;
      const uint8_t* format = entry + 4;
      auto fmt = [format](const char* name) { return std::memcmp(format, name, 4) == 0; };
      if (fmt("mp4v")) {
        codes_->video = 8;
      } else if (fmt("avc1")) {
        codes_->video = codes_->container == 1 ? 9 : 5;
      } else if (fmt("encv") || fmt("s263")) {
        codes_->video = 4;
      } else if (fmt("mp4a") || fmt("enca")) {
        codes_->audio = codes_->container == 1 ? 10 : 7;
      } else if (fmt("samr") || fmt("sawb")) {
        codes_->audio = 6;
      }
    }
    position_ = end;
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  qvoMediaCodes* codes_;
  size_t position_ = 0;
  bool done_ = false;
};

}  // namespace

int32_t qvoAudioSniffHeader(const uint8_t* b, size_t count) {
  if (!b || count < 32) return QVO_AUDIO_FORMAT_UNKNOWN;
  if (at(b, 0, "ID3")) return QVO_AUDIO_FORMAT_MP3;
  if (b[0] == 0xFF && (b[1] == 0xFA || b[1] == 0xFB || b[1] == 0xF2 || b[1] == 0xF3)) return QVO_AUDIO_FORMAT_MP3;
  if (at(b, 0, "RIFF") && at(b, 8, "WAVE") && at(b, 12, "fmt ")) return QVO_AUDIO_FORMAT_PCM;
  if (at(b, 0, "MThd")) return QVO_AUDIO_FORMAT_MIDI;
  if (at(b, 0, "RIFF") && at(b, 8, "QLCM") && at(b, 12, "fmt ")) return QVO_AUDIO_FORMAT_QCP;
  if (at(b, 0, "#!AMR\n")) return QVO_AUDIO_FORMAT_AMR;
  if (at(b, 0, "MMMD")) return QVO_AUDIO_FORMAT_SPF;
  if (b[0] == 0xFF && (b[1] & 0xF6) == 0xF0 && b[2] < 0xC0 && (b[2] & 0x3C) != 0) return QVO_AUDIO_FORMAT_AAC;
  if (at(b, 0, "ADIF")) return QVO_AUDIO_FORMAT_AAC;
  return QVO_AUDIO_FORMAT_UNKNOWN;
}

bool qvoVideoSniffBytes(const uint8_t* data, size_t size, qvoMediaCodes* codes) {
  *codes = {0, 0, 0};
  if (!data || size < 12) return false;
  if (at(data, 0, "CWS") || at(data, 0, "FWS")) {
    *codes = {QVO_VIDEO_FORMAT_SWF, QVO_VIDEO_FORMAT_SWF, QVO_VIDEO_FORMAT_SWF};
    return true;
  }
  if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF &&
      ((data[3] == 0xE0 && at(data, 6, "JFIF") && data[10] == 0) ||
       (data[3] == 0xE1 && at(data, 6, "Exif") && data[10] == 0))) {
    *codes = {QVO_VIDEO_FORMAT_JPEG, QVO_VIDEO_FORMAT_JPEG, QVO_VIDEO_FORMAT_JPEG};
    return true;
  }
  BoxWalk walk(data, size, codes);
  if (!walk.Boxes(size, 0)) return false;
  return codes->container != 0 && codes->video != 0;
}

int32_t qvoAudioSniffContainer(const uint8_t* data, size_t size) {
  qvoMediaCodes codes{};
  qvoVideoSniffBytes(data, size, &codes);
  if (codes.container == QVO_VIDEO_FORMAT_JPEG || codes.container == QVO_VIDEO_FORMAT_SWF) return 0;
  if (codes.audio == QVO_VIDEO_FORMAT_AMR) return QVO_AUDIO_FORMAT_AMR;
  if (codes.audio == QVO_VIDEO_FORMAT_AAC_3GPP || codes.audio == QVO_VIDEO_FORMAT_AAC) return QVO_AUDIO_FORMAT_AAC;
  return 0;
}
