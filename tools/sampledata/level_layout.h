// The sample world's tracks, each one layout table: a row of blocks along
// the play layer, each block a stretch of ground with the things placed on
// it. The level writer makes the track, set and library files from these
// tables, so the rules a playable track needs hold by construction: every
// placement carries DeltaX and DeltaY and a box around the bodies' reach,
// there is a play layer and a player, the start block holds the spawns,
// the camera and the zoom trigger that makes the camera follow the player,
// the coin target covers every coin, and no anonymous object asks for a
// random name.
#pragma once

#include <string>
#include <vector>

namespace sampledata {

// What a block can hold; each becomes a library object of the location.
enum class Thing {
  kWall,       // a wall the runner must jump, with its mirrored twin picture
  kCoins,      // a group of coins 100 units apart (count, group)
  kBonus,      // a bonus item
  kHelp,       // a help prompt: press up
  kTrick,      // a trick trigger with the track's trick
  kAiJump,     // tells the pursuer to jump
  kCatch,      // the pursuer may catch a slow runner here
  kZoomOut,    // zooms the camera out
  kRamp,       // a trapezoid to run up
  kSign,       // an animated sign (a looping sheet picture)
  kFlag,       // an animation of a sheet
  kSparks,     // particles
  kLift,       // an object with a motion track and the tween trigger that runs it
  kCrate,      // a primitive body that sounds when hit
};

struct Put {
  Thing thing;
  float x;        // from the block's left end
  int count = 1;  // coins in the group
  int group = 0;  // coin group
};

struct Block {
  float width;
  std::vector<Put> puts;
};

struct Location {
  std::string name;     // "DOWNTOWN"
  std::string code;     // picture prefix, "dt"
  std::string library;  // sheet library: its pictures lie in "./Textures/<library>/"
  bool packed;          // pictures at the content pack's root instead
};

struct TrackLayout {
  std::string track;  // "DOWNTOWN_STORY_01"
  const Location* location;
  std::string music;   // "<music>.mp3"
  bool pursuer;
  std::string trick;   // the trick trigger's ItemName ("" for none)
  int trickId;
  std::vector<Block> blocks;  // between the start and the finish
};

const std::vector<Location>& sampleLocations();
const std::vector<TrackLayout>& sampleTracks();

// Where level coordinates put things (y down).
inline constexpr float kGroundTop = 500;
inline constexpr float kStartWidth = 800;
inline constexpr float kFinishWidth = 1000;

}  // namespace sampledata
