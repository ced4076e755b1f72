// The first scene: mounts the content archives, shows the splash colour
// with the logo, then the loading picture with a bar while it loads one
// texture a frame, and fades to the main menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCLayerColor;
class CCScene;
class CCSprite;
class ImageDecodeAhead;
}  // namespace scene2d

// Read by the application's focus callbacks: set once the preloader ends.
bool& focusHandlingEnabled();

class Preloader : public scene2d::CCLayer {
 public:
  static scene2d::CCScene* createScene();
  ~Preloader() override;

  // For the game's start, before the GL starts: mounts the archives, reads
  // the logo and the loading picture for a view of that size, and decodes
  // them on a thread of their own while the GL starts; the preloader then
  // only uploads them. A preloader on a view of another size decodes its
  // own picture, as without this.
  static void decodeFirstPicturesAhead(scene2d::CCSize view);
  // Ends that thread and drops its pictures, if no preloader took them.
  static void dropFirstPicturesAhead();

  bool init() override;
  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;

  // The loading's progress: the pictures to load, and whether all are in.
  int32_t total() const { return total_; }
  bool loaded() const { return loaded_; }

 private:
  friend struct PreloaderTestAccess;

  void collectTextures(float);
  void beginLoading(float);
  void fadeIn(float);
  void fadeOut(float);
  void loadNextTexture(float);
  void uploadMenuPicture(float);
  // Into the texture cache, decoded ahead when it was handed over.
  void upload(const std::string& path);
  void fadeOutDone(float);
  void finish();
  static bool smallWindow(scene2d::CCSize window);
  bool smallWindow() const { return smallWindow(window_); }
  void show(scene2d::CCNode* node) const;
  // Hands the pictures of the texture list before `end` that are not
  // handed over yet to the decoder.
  void decodeAheadUpTo(size_t end);

  scene2d::CCSize window_;
  scene2d::CCSprite* background_ = nullptr;
  scene2d::CCSprite* splash_ = nullptr;
  scene2d::CCSprite* logo_ = nullptr;
  scene2d::CCSprite* barLeft_ = nullptr;
  scene2d::CCSprite* barMiddle_ = nullptr;
  scene2d::CCSprite* barRight_ = nullptr;
  float barWidth_ = 864.0f;
  scene2d::CCLayerColor* fade_ = nullptr;
  std::vector<std::string> textures_;
  size_t decodedAhead_ = 0;  // entries of the texture list handed over
  // The main menu's pictures, uploaded one a frame while the splash waits;
  // those left when the loading begins, the menu uploads itself.
  std::vector<std::string> menuPictures_;
  size_t menuUploaded_ = 0;
  std::unique_ptr<scene2d::ImageDecodeAhead> decoder_;
  int32_t count_ = 0;
  int32_t next_ = 0;
  int32_t done_ = 0;
  int32_t total_ = 0;
  bool loaded_ = false;
};
