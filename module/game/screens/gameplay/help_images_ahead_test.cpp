// The run's loading decodes the help prompt's pictures ahead, so that the
// run's frame that shows the first prompt decodes none.
#include <gtest/gtest.h>

#include <string>

#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/screens/gameplay/help_hint.h"
#include "module/game/screens/test/help_hint_access.h"
#include "module/game/screens/test/scene_fixture.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/triggers/help_event.h"

namespace {

// A run whose track has a help trigger, for a profile that is still shown
// prompts there, decodes the prompt's pictures while it is built (in the
// loading screen's frame) and holds them, so that the run's frame showing
// the first prompt decodes none; other runs leave them out.
TEST_F(SceneTest, ARunThatMayPromptHasThePromptsPicturesDecodedWhenItIsBuilt) {
  window(1024, 768);
  picture("help_btn.png");
  picture("help_arrow_up.png");
  std::string track = kTrack, set = kSet, objects = kLibrary;
  track.replace(track.find("set.xml"), 7, "help_set.xml");
  set.replace(set.find("lib.xml"), 7, "help_lib.xml");
  objects.insert(objects.find("</Elements>"),
                 R"(<Trigger Type="3" Name="hint" X="400" Y="-300" Width="100" Height="300" Key="1" Description="help_jump"/>)");
  host().files["HELP.xml"].bytes = track;
  host().files["help_set.xml"].bytes = set;
  host().files["help_lib.xml"].bytes = objects;
  UserRecord* record = UserRecord::current();
  ASSERT_NE(record, nullptr);
  const struct {
    const char* track;
    int32_t stars;
    bool decoded;
  } cases[] = {
      {"RUN", 0, false},   // no help trigger
      {"HELP", 2, false},  // stars there: no prompt shows
      {"HELP", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.track) + " with " + std::to_string(c.stars) + " stars");
    record->storeStars(c.track, c.stars);
    // Past the fade in, and the run's drop of what only the caches hold.
    start(c.track);
    frame();
    EXPECT_EQ(CCTextureCache::shared()->textureForKey("help_btn.png") != nullptr, c.decoded);
    EXPECT_EQ(CCTextureCache::shared()->textureForKey("help_arrow_up.png") != nullptr, c.decoded);
  }
  CCTexture2D* button = CCTextureCache::shared()->textureForKey("help_btn.png");
  CCTexture2D* arrow = CCTextureCache::shared()->textureForKey("help_arrow_up.png");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(arrow, nullptr);
  GameSettings::instance()->relayHelpShown(new HelpEvent{"help_jump", 1});
  const HelpHint* hint = SceneTestAccess::helpHint(*Scene::running());
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(HelpHintTestAccess::button(*hint)->getTexture(), button);
  EXPECT_EQ(HelpHintTestAccess::arrow(*hint)->getTexture(), arrow);
}

}  // namespace
