// The technopark graphics pack's download over the location selection: it
// asks with a system alert whether to download the pack, then dims the
// screen with a spinner and a percentage while the pack comes, tries a
// failed download three more times, and hands control back to its owner.
// While the pack comes, Esc, Backspace and the back button end the
// download as a failed attempt the player chose: the old pack stays,
// nothing is retried and the owner gets its controls back. A download
// whose layer leaves the stage (its screen replaced, the game ended) ends
// with it.
// Without the dialog extension it asks nothing and gives control back at
// the next frame.
#pragma once

#include <cstdint>
#include <string>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/services/download/download_content_delegate.h"

class ModalDialogCallback;

namespace scene2d {
class CCLabelTTF;
class CCSprite;
}  // namespace scene2d

class DownloadLayer : public scene2d::CCLayer, public DownloadContentDelegate {
 public:
  // Adds the layer to `owner` (a screen that is a ModalDialogCallback) and
  // asks. The caller switches its own controls off right after.
  static DownloadLayer* show(scene2d::CCNode* owner);

  bool init() override;
  void onExitScene() override;

  // Starts one attempt and shows the layer.
  void startDownload();
  void onContentReady() override;
  void onContentFailed() override;
  void onContentProgress(int32_t done, int32_t total) override;
  // Esc (the keypad's back) and the back button, and Backspace.
  void keyBackClicked() override;
  void keyDown(int32_t code) override;
  // The player leaves the spinner: the download ends as a failed attempt,
  // nothing is retried and the owner gets its controls back. Nothing while
  // the question is open.
  void leave();

  // The pack's address: the setting ContentPackUrl of MySettings and the
  // pack's name; empty without the setting (every attempt is refused).
  static std::string packUrl();

  static constexpr int32_t kRetries = 3;
  static constexpr int32_t kZOrder = 10000000;
  // The layer's tag in its owner.
  static constexpr int32_t kTag = 0x444C;

 private:
  friend struct DownloadLayerTestAccess;

  DownloadLayer() = default;
  void ask();
  static int32_t onAskAnswered(void* event, void* layer);
  void giveUp(float);
  // The owner's controls back on, if the layer is still over it.
  void releaseOwner();

  scene2d::CCSprite* spinner_ = nullptr;
  scene2d::CCLabelTTF* percentage_ = nullptr;
  int32_t retries_ = 0;
  ModalDialogCallback* owner_ = nullptr;
};
