// The process-wide store of textures loaded from files, keyed by the full
// path of the name asked for, so that each file is decoded and uploaded
// once and shared. The cache holds the only reference it keeps.
//
// Pictures decoded ahead (image_decode_ahead.h) wait here, under the same
// key, for the addImage that uploads them; the cache itself stays on the
// engine thread.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCDictionary;
class CCImage;
class CCTexture2D;

class CCTextureCache : public CCObject {
 public:
  // Made with an empty store on first use.
  static CCTextureCache* shared();
  // Releases the cache and every texture only it holds.
  static void purgeShared();

  // The texture of an image or PVR file, loaded on the first request;
  // null when the file is missing, cannot be decoded or is too large for
  // the GL. The texture belongs to the cache: callers that keep it retain it.
  CCTexture2D* addImage(const char* name);
  // The texture stored under the name's full path, or null; loads nothing.
  CCTexture2D* textureForKey(const char* name) const;
  // Whether addImage of the name would read and decode a file: neither its
  // texture nor a decoded picture of it is held.
  bool needsDecode(const char* name) const;
  // Keeps a decoded picture (retained) until addImage of the name uploads
  // it in place of reading and decoding the file; nothing when the name's
  // texture is stored already.
  void addDecodedImage(const char* name, CCImage* image);
  // The decoded pictures that no addImage took go.
  void dropDecodedImages();
  // A PVR file, stored under the path as passed.
  CCTexture2D* addPVRImage(const char* path);
  // The texture stored under the name's full path goes; null does nothing.
  void removeTextureForKey(const char* name);
  // Every texture that only the cache holds goes.
  void removeUnusedTextures();
  // Walks the textures; writes nothing.
  void reportCachedTextures() const;

  // The number of textures stored.
  uint32_t count() const;
 private:
  friend struct CCTextureCacheTestAccess;

  CCTextureCache();
  ~CCTextureCache() override;
  // The decoded picture waiting under the key, retained for the caller and
  // no longer kept; null when none waits.
  CCImage* takeDecodedImage(const ccText& key);

  CCDictionary* textures_;
  CCDictionary* decoded_;  // key -> CCImage decoded ahead
};

}  // namespace scene2d
