// What the application object offers: the game's launch and its moves to
// and from the background, which the game implements, and the frame time,
// language and platform, which the framework does.
#pragma once

#include <cstdint>

namespace scene2d {

// The language codes the game reads (the host reports its own numbers).
enum ccLanguageType : int32_t {
  kLanguageEnglish = 0,
  kLanguageChinese = 1,
  kLanguageFrench = 2,
  kLanguageItalian = 3,
  kLanguageGerman = 4,
  kLanguageSpanish = 5,
  kLanguageRussian = 6,
  kLanguageKorean = 7,
  kLanguageJapanese = 8,
  kLanguageHungarian = 9,
};

class CCApplicationProtocol {
 public:
  virtual ~CCApplicationProtocol() = default;
  // False ends the run at once.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void setAnimationInterval(double seconds) = 0;
  virtual int32_t getCurrentLanguage() = 0;
  virtual int32_t getTargetPlatform() = 0;
};

}  // namespace scene2d
