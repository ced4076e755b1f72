/*
 * Builds small PNG, JPEG and TIFF files in memory from a spec for the image tests, each through
 * its own library's writer. PNG output is appended to a byte vector by a write callback, JPEG goes
 * to a buffer the library allocates and is copied out, and TIFF is written through client
 * procedures over a growing in-memory file. Each builder reads the spec's pixels as packed rows,
 * top row first.
 */
#include "module/framework/images/test/test_images.h"

#include <png.h>
#include <algorithm>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace test_images {
namespace {

// The io pointer is the Bytes given to png_set_write_fn, so chunks are appended in the order
// libpng writes them.
void pngWrite(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void pngFlush(png_structp) {}

// A growing file in memory for libtiff's writer.
struct TiffFile {
  Bytes bytes;
  // May lie past the end of bytes after a seek; a later write then resizes, and the gap is filled
  // with zeros.
  size_t position = 0;
};
TiffFile* fileOf(thandle_t handle) { return static_cast<TiffFile*>(handle); }
tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t count) {
  TiffFile* file = fileOf(handle);
  // Reads at most what lies after position; at or past the end it gives 0 bytes, the inner min
  // keeping the subtraction from wrapping.
  const size_t n = std::min(size_t(count), file->bytes.size() - std::min(file->position, file->bytes.size()));
  std::memcpy(buffer, file->bytes.data() + file->position, n);
  file->position += n;
  return tmsize_t(n);
}
tmsize_t tiffWrite(thandle_t handle, void* buffer, tmsize_t count) {
  TiffFile* file = fileOf(handle);
  if (file->bytes.size() < file->position + size_t(count)) file->bytes.resize(file->position + size_t(count));
  std::memcpy(file->bytes.data() + file->position, buffer, size_t(count));
  file->position += size_t(count);
  return count;
}
toff_t tiffSeek(thandle_t handle, toff_t offset, int whence) {
  TiffFile* file = fileOf(handle);
  // SEEK_END, and any other whence, counts from the end; a negative offset goes through int64_t,
  // so the sum comes to base minus that amount.
  const size_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->bytes.size();
  file->position = base + size_t(int64_t(offset));
  return file->position;
}
int tiffClose(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return fileOf(handle)->bytes.size(); }
int tiffMap(thandle_t, void**, toff_t*) { return 0; }
void tiffUnmap(thandle_t, void*, toff_t) {}

}  // namespace

Bytes png(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp to here, so any failure below returns an empty file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // The palette is given flat as R, G, B triples; a trailing partial triple is dropped, e.g. 7
  // bytes give 2 entries.
  for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
    palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!spec.transparency.empty())
    png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
  png_write_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(spec.height);
  // Rows are rowBytes apart as libpng computes them, so pixels must hold height x rowBytes bytes;
  // the const_cast meets the library's non-const row type.
  for (uint32_t y = 0; y < spec.height; ++y) rows[y] = const_cast<png_bytep>(spec.pixels.data()) + y * rowBytes;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes jpeg(const JpegSpec& spec) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // buffer and size are set by the library as compression runs and hold the whole file only after
  // jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = spec.width;
  info.image_height = spec.height;
  info.input_components = spec.inputComponents;
  info.in_color_space = J_COLOR_SPACE(spec.inputSpace);
  // Defaults depend on in_color_space, so they come after it; the file's colour space and the
  // quality then override them, TRUE keeping quantisation values baseline.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, J_COLOR_SPACE(spec.fileSpace));
  jpeg_set_quality(&info, spec.quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t rowBytes = size_t(spec.width) * size_t(spec.inputComponents);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(spec.pixels.data()) + info.next_scanline * rowBytes;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Bytes tiff(const TiffSpec& spec) {
  TiffFile file;
  // "w" with "b" or "l" chooses big- or little-endian byte order for the file.
  TIFF* tiff = TIFFClientOpen("fixture.tif", spec.bigEndian ? "wb" : "wl", &file, tiffRead, tiffWrite, tiffSeek,
                              tiffClose, tiffSize, tiffMap, tiffUnmap);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // All rows in one strip, so the directory carries a single strip offset and byte count.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, spec.height);
  // Four samples are RGB plus one extra sample, alpha either associated or unassociated as the
  // spec says.
  if (spec.samples == 4) {
    const uint16_t extra = spec.associatedAlpha ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  const size_t rowBytes = size_t(spec.width) * spec.samples;
  for (uint32_t y = 0; y < spec.height; ++y)
    TIFFWriteScanline(tiff, const_cast<unsigned char*>(spec.pixels.data()) + y * rowBytes, y, 0);
  // Closing flushes the strip and writes the directory into file, so its bytes are complete only
  // after this.
  TIFFClose(tiff);
  return file.bytes;
}

}  // namespace test_images
