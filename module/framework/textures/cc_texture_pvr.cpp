#include "module/framework/textures/cc_texture_pvr.h"

#include <algorithm>
#include <cstring>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/textures/byte_order.h"
#include "module/framework/textures/cc_inflate.h"
#include "module/framework/textures/cc_next_power_of_two.h"
#include "module/framework/textures/gzip_reader.h"
#include "module/framework/textures/lower_case.h"

namespace scene2d {
namespace {

using namespace qkgl;

constexpr uint32_t kPvrHeaderSize = 52;

// A row of the format table, with the pixel type that selects it in a
// version-2 file and the 8-byte pixel format (channel names, then channel
// widths) that selects it in a version-3 file.
struct FormatRow {
  PVRFormatRecord record;
  uint8_t v2Type;
  unsigned char v3Format[8];
};

constexpr uint32_t kBGRA8888Row = 0;
// clang-format off
constexpr FormatRow kPvrFormatRows[] = {
    {{GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kCCPixelFormatRGBA8888}, 0x1A, {'b', 'g', 'r', 'a', 8, 8, 8, 8}},
    {{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kCCPixelFormatRGBA8888}, 0x12, {'r', 'g', 'b', 'a', 8, 8, 8, 8}},
    {{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kCCPixelFormatRGBA4444}, 0x10, {'r', 'g', 'b', 'a', 4, 4, 4, 4}},
    {{GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kCCPixelFormatRGB5A1}, 0x11, {'r', 'g', 'b', 'a', 5, 5, 5, 1}},
    {{GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kCCPixelFormatRGB565}, 0x13, {'r', 'g', 'b', 0, 5, 6, 5, 0}},
    {{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kCCPixelFormatRGB888}, 0x15, {'r', 'g', 'b', 0, 8, 8, 8, 0}},
    {{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kCCPixelFormatA8}, 0x1B, {'a', 0, 0, 0, 8, 0, 0, 0}},
    {{GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kCCPixelFormatI8}, 0x16, {'l', 0, 0, 0, 8, 0, 0, 0}},
    {{GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kCCPixelFormatAI88}, 0x17, {'l', 'a', 0, 0, 8, 8, 0, 0}},
};
// clang-format on

const FormatRow* rowForV2Type(uint8_t type) {
  for (const FormatRow& row : kPvrFormatRows)
    if (row.v2Type == type) return &row;
  return nullptr;
}

const FormatRow* rowForV3Format(const unsigned char* format) {
  for (const FormatRow& row : kPvrFormatRows)
    if (std::memcmp(row.v3Format, format, sizeof row.v3Format) == 0) return &row;
  return nullptr;
}

bool isBGRAUsable(const FormatRow& row) {
  return &row != &kPvrFormatRows[kBGRA8888Row] || CCConfiguration::shared()->supportsBGRA8888();
}

// The bytes of every level of a width x height texture down to 1 x 1, each
// stored at least 2 x 2 texels large: the most pixel data its header can
// call for.
uint64_t levelChainBytes(uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
  uint64_t total = 0;
  for (;;) {
    total += uint64_t(std::max(width, 2u)) * std::max(height, 2u) * bytesPerPixel;
    if (width <= 1 && height <= 1) return total;
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
  }
}

// Whether the texture a header declares is one the game can use, and the
// file no larger than the header, `extra` bytes after it and `copies`
// level chains of that size need; one log line when not. Checked before
// any level is walked: a stranger's file may declare anything.
bool declaredSizeUsable(uint32_t width, uint32_t height, const PVRFormatRecord& record, uint32_t length,
                        uint64_t extra, uint64_t copies) {
  const uint32_t bytesPerPixel = record.bitsPerPixel / 8;
  if (!ccImageSizeUsable("PVR", width, height, bytesPerPixel)) return false;
  // Past the file's length no count matters: it is too large already.
  const uint64_t chains = std::min<uint64_t>(copies, length);
  const uint64_t need = kPvrHeaderSize + extra + levelChainBytes(width, height, bytesPerPixel) * chains;
  if (length <= need) return true;
  ccLog("PVR: %u bytes, more than %u x %u pixels need", length, width, height);
  return false;
}

constexpr unsigned char kVersion3[] = {0x50, 0x56, 0x52, 0x03};

// The most a gzip-packed PVR file may inflate to, from its header inflated
// first: what its sides need, so that a bomb stops at once. 0 for sides the
// game cannot use (logged); the largest usable texture's payload when the
// header names no known format (the file is refused once read).
uint32_t gzipPayloadLimit(const char* path) {
  const FileData file = CCFileUtils::shared()->getFileData(path, "rb");
  if (!file) return kMaxInflatedLength;
  GzipReader reader(file.data(), file.size());
  unsigned char header[kPvrHeaderSize];
  if (reader.read(header, kPvrHeaderSize) != int64_t(kPvrHeaderSize)) return kMaxInflatedLength;
  const FormatRow* row = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t extra = 0;
  uint64_t chains = 1;
  if (std::memcmp(header + 44, "PVR!", 4) == 0) {
    row = rowForV2Type(uint8_t(ccReadLittle32(header + 16)));
    width = ccReadLittle32(header + 8);
    height = ccReadLittle32(header + 4);
  } else if (std::memcmp(header, kVersion3, sizeof kVersion3) == 0) {
    row = rowForV3Format(header + 8);
    width = ccReadLittle32(header + 28);
    height = ccReadLittle32(header + 24);
    extra = ccReadLittle32(header + 48);
    chains = uint64_t(std::max(ccReadLittle32(header + 36), 1u)) * std::max(ccReadLittle32(header + 40), 1u);
  }
  if (!row) return kMaxInflatedLength;
  const uint32_t bytesPerPixel = row->record.bitsPerPixel / 8;
  if (!ccImageSizeUsable("PVR", width, height, bytesPerPixel)) return 0;
  const uint64_t need = kPvrHeaderSize + extra +
                        levelChainBytes(width, height, bytesPerPixel) * std::min<uint64_t>(chains, kMaxInflatedLength);
  return uint32_t(std::min<uint64_t>(need, kMaxInflatedLength));
}

bool contains(const ccText& text, const char* part) { return text.find(part) != ccText::npos; }

// The file's bytes, from whichever reader the name asks for.
class FileBytes {
 public:
  explicit FileBytes(const char* path) {
    const ccText lower = ccLowerCaseCopy(path);
    if (contains(lower, ".ccz")) {
      length_ = ccInflateCCZFile(path, &inflated_);
    } else if (contains(lower, ".gz")) {
      if (const uint32_t limit = gzipPayloadLimit(path)) length_ = ccInflateGzipFileWithin(path, &inflated_, limit);
    } else {
      file_ = CCFileUtils::shared()->getFileData(path, "rb");
      length_ = file_ ? int64_t(file_.size()) : -1;
    }
  }
  ~FileBytes() { qkcrt::free(inflated_); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  const unsigned char* data() const { return inflated_ ? inflated_ : file_.data(); }
  bool read() const { return length_ >= 0 && data(); }
  uint32_t length() const { return uint32_t(length_); }

 private:
  FileData file_;
  unsigned char* inflated_ = nullptr;
  int64_t length_ = -1;
};

}  // namespace

CCTexturePVR::~CCTexturePVR() {
  if (name_ && !nameHandedOver_) ccGLDeleteTexture(name_);
}

GLuint CCTexturePVR::takeName() {
  nameHandedOver_ = true;
  return name_;
}

bool CCTexturePVR::initWithContentsOfFile(const char* path) {
  const FileBytes bytes(path);
  if (!bytes.read()) {
    release();
    return false;
  }
  numberOfMipmaps_ = 0;
  name_ = 0;
  width_ = height_ = 0;
  formatRecord_ = nullptr;
  hasAlpha_ = nameHandedOver_ = false;
  if ((!unpackV2Data(bytes.data(), bytes.length()) && !unpackV3Data(bytes.data(), bytes.length())) || !uploadLevels()) {
    release();
    return false;
  }
  return true;
}

bool CCTexturePVR::addLevel(const unsigned char* at, uint64_t available, uint32_t& width, uint32_t& height,
                            uint32_t& length) {
  if (numberOfMipmaps_ == kMaxLevels) return false;
  const uint64_t bytesPerPixel = formatRecord_->bitsPerPixel / 8;
  // The upload reads the level's packed rows: they must all be there.
  if (uint64_t(width) * height > available / bytesPerPixel) return false;
  // A level is stored at least 2 x 2 texels large; the last may be cut.
  const uint64_t stored = uint64_t(std::max(width, 2u)) * std::max(height, 2u) * bytesPerPixel;
  const uint64_t taken = std::min(stored, available);
  levels_[numberOfMipmaps_++] = PVRLevel{at, uint32_t(taken)};
  length = uint32_t(taken);
  width = std::max(width / 2, 1u);
  height = std::max(height / 2, 1u);
  return true;
}

bool CCTexturePVR::unpackV2Data(const unsigned char* data, uint32_t length) {
  if (length < kPvrHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
  uint32_t width = ccReadLittle32(data + 8);
  uint32_t height = ccReadLittle32(data + 4);
  if (!CCConfiguration::shared()->supportsNPOT() &&
      (ccNextPowerOfTwo(width) != width || ccNextPowerOfTwo(height) != height))
    return false;
  const FormatRow* row = rowForV2Type(uint8_t(ccReadLittle32(data + 16)));
  if (!row || !isBGRAUsable(*row)) return false;
  const uint32_t dataLength = ccReadLittle32(data + 20);
  if (dataLength > length - kPvrHeaderSize) return false;
  if (!declaredSizeUsable(width, height, row->record, length, 0, 1)) return false;

  numberOfMipmaps_ = 0;
  width_ = width;
  height_ = height;
  hasAlpha_ = ccReadLittle32(data + 40) != 0;
  formatRecord_ = &row->record;
  format_ = row->record.pixelFormat;
  for (uint32_t consumed = 0; consumed < dataLength;) {
    uint32_t taken = 0;
    if (!addLevel(data + kPvrHeaderSize + consumed, dataLength - consumed, width, height, taken)) return false;
    consumed += taken;
  }
  return true;
}

bool CCTexturePVR::unpackV3Data(const unsigned char* data, uint32_t length) {
  if (length < kPvrHeaderSize || std::memcmp(data, kVersion3, sizeof kVersion3) != 0) return false;
  const FormatRow* row = rowForV3Format(data + 8);
  if (!row) return false;
  const uint64_t firstLevel = uint64_t(kPvrHeaderSize) + ccReadLittle32(data + 48);
  if (firstLevel > length) return false;

  // A file of several surfaces or faces holds a level chain for each.
  const uint64_t chains = uint64_t(std::max(ccReadLittle32(data + 36), 1u)) * std::max(ccReadLittle32(data + 40), 1u);
  if (!declaredSizeUsable(ccReadLittle32(data + 28), ccReadLittle32(data + 24), row->record, length,
                          firstLevel - kPvrHeaderSize, chains))
    return false;
  hasAlpha_ = row->record.alpha;
  uint32_t width = width_ = ccReadLittle32(data + 28);
  uint32_t height = height_ = ccReadLittle32(data + 24);
  formatRecord_ = &row->record;
  format_ = row->record.pixelFormat;
  const uint32_t levels = ccReadLittle32(data + 44);
  numberOfMipmaps_ = 0;
  uint64_t position = firstLevel;
  for (uint32_t i = 0; i < levels; ++i) {
    if (!isBGRAUsable(*row)) return false;
    uint32_t taken = 0;
    if (!addLevel(data + position, length - position, width, height, taken)) return false;
    position += taken;
  }
  return true;
}

bool CCTexturePVR::uploadLevels() {
  if (numberOfMipmaps_ == 0) return true;
  if (name_) ccGLDeleteTexture(name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &name_);
  // Through the state cache, so that it knows what is bound on unit 0.
  ccGLBindTexture2D(name_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, numberOfMipmaps_ == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  const PVRFormatRecord& record = *formatRecord_;
  // No row is compressed: PVRTC data never reaches the upload.
  if (record.compressed) return false;
  uint32_t width = width_;
  uint32_t height = height_;
  for (uint32_t i = 0; i < numberOfMipmaps_; ++i) {
    glTexImage2D(GL_TEXTURE_2D, GLint(i), GLint(record.internalFormat), GLsizei(width), GLsizei(height), 0,
                 record.format, record.type, levels_[i].address);
    if (glGetError() != GL_NO_ERROR) return false;
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
  }
  return true;
}

}  // namespace scene2d
