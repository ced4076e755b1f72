// How the texture cache reads an image file, told by its lower-cased name.
#pragma once

#include "module/framework/base/cc_allocator.h"
#include "module/framework/images/cc_image.h"

namespace scene2d {

// A PVR file: ".pvr" anywhere in a name of 4 characters or more.
inline bool ccIsPVRName(const ccText& lowerName) {
  return lowerName.size() >= 4 && lowerName.find(".pvr") != ccText::npos;
}

// The decoder by the first of these parts found in the name; none leaves
// the decoder to tell the type from the data.
inline ImageFormat ccImageFormatOfName(const ccText& lowerName) {
  struct NamedType {
    const char* part;
    ImageFormat format;
  };
  static constexpr NamedType kNamedTypes[] = {
      {".png", kImageFormatPng},  {".jpg", kImageFormatJpeg},  {".jpeg", kImageFormatJpeg},
      {".tif", kImageFormatTiff}, {".tiff", kImageFormatTiff},
  };
  for (const NamedType& named : kNamedTypes)
    if (lowerName.find(named.part) != ccText::npos) return named.format;
  return kImageFormatUndetermined;
}

}  // namespace scene2d
