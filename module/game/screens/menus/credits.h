// The credits screen: names read from an XML file in the player's
// language, scrolling up endlessly over the track-loading picture. Opened
// from the options (leaving goes back there) and after the last story
// track (leaving shows that run's end-of-run screen).
#pragma once

#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/widgets/run_container.h"
#include "module/game/services/conditions/run_result.h"

namespace scene2d {
class CCScene;
}

class Credits : public scene2d::CCLayer {
 public:
  static scene2d::CCScene* createScene(RunResult result);
  Credits(std::string fileName, RunResult result);

  bool init() override;
  void onEnterSceneDone() override;
  void keyBackClicked() override;

  void onBackButton(scene2d::CCObject* sender);

  // The credits file's caption and entries ("root": "Caption",
  // "SubCaption" with "value" and "main", "strings"); nothing from a
  // missing or unreadable file.
  struct Contents {
    std::string caption;
    std::vector<CreditsEntry> entries;
  };
  static Contents read(const std::string& fileName);

 private:
  friend struct CreditsTestAccess;

  std::string fileName_;
  RunResult result_;
  std::string caption_;
  std::vector<CreditsEntry> entries_;
  RunContainer* roll_ = nullptr;
};
