#include "tools/sampledata/level_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "tools/sampledata/level_layout.h"
#include "tools/sampledata/scenery.h"

namespace sampledata {
namespace {

// Placements may reach 400 units beyond a building's ends and from 1000
// above to 600 below the ground top: the bodies' reach while they run.
constexpr float kBoxMargin = 400;
constexpr float kBoxTop = kGroundTop - 1000;
constexpr float kBoxHeight = 1600;
constexpr int kCoinScore = 10;
constexpr float kCoinSpacing = 100;
// Low enough for the runner's jump to clear, high enough to stop a runner
// that does not jump.
constexpr float kWallHeight = 80;
// The scenery's pieces and how far apart they repeat.
constexpr float kSkyWidth = 1024;
constexpr float kLampSpacing = 600;
// How far every layer reaches left of the start. The camera, standing on
// the spawn at the start of a run, shows 760 play units either side at its
// zoom of 0.5, so 660 left of the play layer's origin, and a little less of
// the slower layers; the pursuer waits 300 left of it. Each layer begins
// this far out, so the screen is scenery to its left edge.
constexpr float kLead = 1200;
// The building's grey wall under the roof, down past the screen's lower
// edge: 713 play units below the camera at the zoomed-out 0.4 of a zoom
// trigger, the camera standing 60 above the roof.
constexpr float kWallDepth = 900;
constexpr char kTrickSound[] = "trick_whoosh";
constexpr char kCrateSound[] = "crate_hit";

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string num(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// The mirrored pair of each location: the left picture exists, the right
// one is drawn from it flipped.
struct Mirror {
  const char* code;
  const char* left;
  const char* right;
};
constexpr Mirror kMirrors[] = {
    {"dt", "v_Wall_L_01", "v_Wall_R_01"},
    {"cn", "construction_angle_1", "construction_angle_2"},
    {"tp", "tp_arc_left", "tp_arc_right"},
};

const Mirror& mirrorOf(const Location& location) {
  for (const Mirror& mirror : kMirrors)
    if (location.code == mirror.code) return mirror;
  return kMirrors[0];
}

std::string setFileOf(const TrackLayout& track) { return lower(track.track) + "_set.xml"; }
std::string libraryFileOf(const Location& location) { return lower(location.name) + "_lib.xml"; }
std::string groundOf(float width) { return "ground_" + num(width); }
std::string coinsOf(const Put& put) { return "coins_" + std::to_string(put.count) + "_" + std::to_string(put.group); }
std::string trickOf(const TrackLayout& track) { return "trick_" + track.trick; }

std::string objectOf(const TrackLayout& track, const Put& put) {
  switch (put.thing) {
    case Thing::kWall: return "wall";
    case Thing::kCoins: return coinsOf(put);
    case Thing::kBonus: return "bonus";
    case Thing::kHelp: return "help_up";
    case Thing::kTrick: return trickOf(track);
    case Thing::kAiJump: return "ai_jump";
    case Thing::kCatch: return "catch_zone";
    case Thing::kZoomOut: return "zoom_out";
    case Thing::kRamp: return "ramp";
    case Thing::kSign: return "sign";
    case Thing::kFlag: return "flag";
    case Thing::kSparks: return "sparks";
    case Thing::kLift: return "lift";
    case Thing::kCrate: return "crate";
  }
  return "";
}

int coinTotal(const TrackLayout& track) {
  int total = 0;
  for (const Block& block : track.blocks)
    for (const Put& put : block.puts)
      if (put.thing == Thing::kCoins) total += put.count * kCoinScore;
  return total;
}

// The play layer's blocks: the roof before the start (placed kLead left of
// the origin, so that the start still begins at 0), the start, the
// table's blocks, the finish.
struct PlayBlock {
  std::string building;
  float width;
  std::vector<std::pair<std::string, float>> objects;  // name, X
};

std::vector<PlayBlock> playBlocks(const TrackLayout& track) {
  const std::string stem = lower(track.track);
  std::vector<PlayBlock> blocks;
  blocks.push_back({stem + "_lead", kLead, {{groundOf(kLead), 0}}});
  blocks.push_back({stem + "_start", kStartWidth, {{groundOf(kStartWidth), 0}, {"starts", 0}}});
  for (size_t i = 0; i < track.blocks.size(); ++i) {
    PlayBlock block{stem + "_" + std::to_string(i + 1), track.blocks[i].width, {{groundOf(track.blocks[i].width), 0}}};
    for (const Put& put : track.blocks[i].puts) block.objects.push_back({objectOf(track, put), put.x});
    blocks.push_back(block);
  }
  blocks.push_back({stem + "_finish", kFinishWidth, {{groundOf(kFinishWidth), 0}, {"finish", 0}}});
  return blocks;
}

float playLength(const TrackLayout& track) {
  float length = 0;
  for (const PlayBlock& block : playBlocks(track)) length += block.width;
  return length;
}

std::string trackFile(const TrackLayout& track) {
  const Location& at = *track.location;
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n";
  xml += "  <Sets><S FileName=\"" + setFileOf(track) + "\"/></Sets>\n";
  // Not less than the coins there are, so every coin is shown.
  xml += "  <Coins Value=\"" + std::to_string(coinTotal(track)) + "\"/>\n";
  xml += "  <Models>\n";
  xml += "    <Player Name=\"Runner\" Type=\"1\" Color=\"0x3366CC\" Skins=\"runner_skin\" BirthSpawn=\"start\""
         " Victory=\"1\" Lose=\"1\"/>\n";
  if (track.pursuer)
    xml += "    <Hunter Name=\"Hunter\" Type=\"0\" AI=\"1\" Color=\"0xCC3333\" Skins=\"hunter_skin\""
           " BirthSpawn=\"hunter_start\" Arrests=\"Runner\" Time=\"1.5\"/>\n";
  xml += "  </Models>\n";
  xml += "  <Music Name=\"" + track.music + "\" Volume=\"1\"/>\n";
  xml += "  <Layers>\n";
  // Scenery far behind, details nearer, then the play layer; each starts
  // kLead left of the origin: the scenery by its layer's offset, the play
  // layer by its first placement's.
  const float end = playLength(track) - kLead;  // the finish's right end
  const std::string lead = num(-kLead);
  xml += "    <Sky Factor=\"0.25\" DeltaX=\"" + lead + "\" DeltaY=\"0\" Type=\"1\">\n";
  for (float x = -kLead; x < end * 0.25f + kSkyWidth; x += kSkyWidth)
    xml += "      <" + at.code + "_sky_block DeltaX=\"0\" DeltaY=\"0\"/>\n";
  xml += "    </Sky>\n";
  xml += "    <Lamps Factor=\"0.5\" DeltaX=\"" + lead + "\" DeltaY=\"0\" Type=\"2\">\n";
  for (float x = -kLead; x < end * 0.5f + kLampSpacing; x += kLampSpacing)
    xml += "      <" + at.code + "_lamps DeltaX=\"0\" DeltaY=\"0\"/>\n";
  xml += "    </Lamps>\n";
  xml += "    <Play Factor=\"1\" DeltaX=\"0\" DeltaY=\"0\" Type=\"3\">\n";
  std::string deltaX = lead;
  for (const PlayBlock& block : playBlocks(track)) {
    xml += "      <" + block.building + " DeltaX=\"" + deltaX + "\" DeltaY=\"0\" BoxX=\"" + num(-kBoxMargin) +
           "\" BoxY=\"" + num(kBoxTop) + "\" BoxWidth=\"" + num(block.width + 2 * kBoxMargin) + "\" BoxHeight=\"" +
           num(kBoxHeight) + "\"/>\n";
    deltaX = "0";
  }
  xml += "    </Play>\n  </Layers>\n</Root>\n";
  return xml;
}

std::string setFile(const TrackLayout& track) {
  const Location& at = *track.location;
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n  <Buildings>\n";
  xml += "    <" + at.code + "_sky_block Width=\"" + num(kSkyWidth) + "\"><" + at.code + "_sky X=\"0\" Y=\"0\"/></" +
         at.code + "_sky_block>\n";
  xml += "    <" + at.code + "_lamps Width=\"" + num(kLampSpacing) + "\"><" + at.code + "_lamp X=\"0\" Y=\"0\"/></" +
         at.code + "_lamps>\n";
  for (const PlayBlock& block : playBlocks(track)) {
    xml += "    <" + block.building + " Width=\"" + num(block.width) + "\">";
    for (const auto& [object, x] : block.objects) xml += "<" + object + " X=\"" + num(x) + "\" Y=\"0\"/>";
    xml += "</" + block.building + ">\n";
  }
  xml += "  </Buildings>\n  <Sets><L FileName=\"" + libraryFileOf(at) + "\"/></Sets>\n</Root>\n";
  return xml;
}

std::string object(const std::string& name, const std::string& elements, const std::string& motion = "") {
  return "    <" + name + motion + "><Elements>" + elements + "</Elements></" + name + ">\n";
}

std::string image(const std::string& name, float x, float y, float w, float h, int type = 0) {
  return "<Image ClassName=\"" + name + "\" X=\"" + num(x) + "\" Y=\"" + num(y) + "\" Width=\"" + num(w) +
         "\" Height=\"" + num(h) + "\"" + (type ? " Type=\"" + std::to_string(type) + "\"" : "") + "/>";
}

std::string trigger(const std::string& attributes, float x, float w) {
  return "<Trigger " + attributes + " X=\"" + num(x) + "\" Y=\"0\" Width=\"" + num(w) + "\" Height=\"" +
         num(kGroundTop) + "\"/>";
}

std::string libraryFile(const Location& at) {
  // Every object any track of the location places.
  std::set<float> grounds = {kLead, kStartWidth, kFinishWidth};
  std::set<std::string> coinGroups;
  std::map<std::string, const TrackLayout*> tricks;
  std::map<std::string, std::string> coinObjects;
  for (const TrackLayout& track : sampleTracks()) {
    if (track.location != &at) continue;
    for (const Block& block : track.blocks) {
      grounds.insert(block.width);
      for (const Put& put : block.puts) {
        if (put.thing == Thing::kCoins) {
          std::string items;
          for (int i = 0; i < put.count; ++i)
            items += "<Item Type=\"1\" X=\"" + num(float(i) * kCoinSpacing) + "\" Y=\"430\" Score=\"" +
                     std::to_string(kCoinScore) + "\" GroupId=\"" + std::to_string(put.group) + "\"/>";
          coinObjects[coinsOf(put)] = items;
        }
        if (put.thing == Thing::kTrick) tricks[trickOf(track)] = &track;
      }
    }
  }
  const Mirror& mirror = mirrorOf(at);
  const std::string c = at.code;
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n";
  xml += "  <Sets><Library FileName=\"" + at.library + "\"/></Sets>\n  <Objects>\n";
  for (float width : grounds)
    xml += object(groundOf(width), "<Platform X=\"0\" Y=\"" + num(kGroundTop) + "\" Width=\"" + num(width) +
                                       "\" Height=\"100\"/>" + image(c + "_floor", 0, kGroundTop, width, 100) +
                                       image("v_gray", 0, kGroundTop + 100, width, kWallDepth));
  xml += object("starts",
                "<Spawn Name=\"start\" X=\"100\" Y=\"440\" Animation=\"Run|0|0\"/>"
                "<Spawn Name=\"hunter_start\" X=\"-300\" Y=\"440\" Animation=\"Run|0|0\"/>"
                "<Camera X=\"100\" Y=\"440\"/>" +
                    trigger("Type=\"2\" SubType=\"2\"", 0, 400));
  xml += object("finish", image(c + "_finish", 500, 0, 100, kGroundTop) +
                              trigger("Type=\"5\" SubType=\"2\" Time=\"0.5\"", 500, 100));
  const float wallTop = kGroundTop - kWallHeight;
  xml += object("wall", "<Platform X=\"0\" Y=\"" + num(wallTop) + "\" Width=\"40\" Height=\"" + num(kWallHeight) + "\"/>" +
                            image(c + "_wall", 0, wallTop, 40, kWallHeight) + image(mirror.left, -20, wallTop, 20, kWallHeight) +
                            image(mirror.right, 40, wallTop, 20, kWallHeight));
  for (const auto& [name, items] : coinObjects) xml += object(name, items);
  xml += object("bonus", "<Item Type=\"0\" X=\"0\" Y=\"430\" Score=\"50\"/>");
  // The sign above the prompt goes when the prompt fires (an image of Type
  // 2). The prompt slows the world while it waits for the up key and
  // stops it at its right end: a jump from anywhere on it clears a wall
  // 230 units after that end.
  xml += object("help_up", image(c + "_help_sign", 0, 150, 120, 120, 2) +
                               trigger("Type=\"3\" Description=\"help_jump\" Key=\"0\"", 0, 120));
  for (const auto& [name, track] : tricks)
    xml += object(name, trigger("Type=\"7\" ID=\"" + std::to_string(track->trickId) + "\" ItemName=\"" + track->trick +
                                    "\" Score=\"100\" Sounds=\"" + kTrickSound + "\"",
                                0, 300));
  xml += object("ai_jump", trigger("Type=\"1\" AI=\"1\" Key1=\"1\"", 0, 100));
  xml += object("catch_zone", trigger("Type=\"6\" Distance=\"200\"", 0, 1000));
  xml += object("zoom_out", trigger("Type=\"2\" SubType=\"0\" Value=\"0.8\"", 0, 300));
  xml += object("ramp", "<Trapezoid X=\"0\" Y=\"440\" Width=\"300\" Height=\"60\" Height1=\"0\" Type=\"0\"/>" +
                            image(c + "_ramp", 0, 440, 300, 60));
  xml += object("sign", image(c + "_sign", 0, 200, 120, 80));
  xml += object("flag", "<Animation Type=\"0\" ClassName=\"a_flag\" X=\"0\" Y=\"300\" Width=\"60\" Height=\"120\"/>");
  xml += object("sparks", "<Particle X=\"0\" Y=\"480\" Width=\"40\" Height=\"40\" Type=\"0\" ClassName=\"p_spark\""
                          " Frame=\"0\"/>");
  // A lift drifting up and back when the runner comes near.
  xml += object("lift", image(c + "_lift", 0, 300, 120, 30) + trigger("Type=\"15\" SubType=\"1\"", -300, 300),
                " FramesToMove=\"60|60\" Vx=\"0|0\" Vy=\"-2|2\"");
  // The crate's body is "crate.xml".
  xml += object("crate", "<Model X=\"0\" Y=\"440\" Type=\"0\" ClassName=\"crate\" Impuls=\"20\" Sounds=\"" +
                             std::string(kCrateSound) + "\"/>");
  xml += object(c + "_sky", image(c + "_sky", 0, -300, kSkyWidth, 800));
  xml += object(c + "_lamp", image(c + "_lamp", 200, 200, 80, 300));
  xml += "  </Objects>\n</Root>\n";
  return xml;
}

}  // namespace

SampleFiles levelFiles() {
  SampleFiles files;
  for (const TrackLayout& track : sampleTracks()) {
    files.push_back({kLevelXmlArchive, track.track + ".xml", trackFile(track)});
    files.push_back({kLevelXmlArchive, setFileOf(track), setFile(track)});
  }
  for (const Location& location : sampleLocations())
    files.push_back({kLevelXmlArchive, libraryFileOf(location), libraryFile(location)});
  return files;
}

// The downloaded pack's sky: the grain, in levels either way, and the
// JPEG quality that bring the pack to the size its download question
// names, "(3 mb)".
constexpr int kPackSkyGrain = 13;
constexpr int kPackSkyQuality = 100;

SampleFiles levelArt(const ArtOptions& options) {
  SampleFiles files;
  auto add = [&files](SampleFiles more) { files.insert(files.end(), more.begin(), more.end()); };
  for (const Location& at : sampleLocations()) {
    const std::string stem = at.library.substr(0, at.library.find('.'));
    const std::string bundle = at.packed ? kTechnoPack : kLoose;
    const std::string folder = at.packed ? "" : "Textures/" + stem + "/";
    const std::string c = at.code;
    const Palette& colours = paletteOf(c);
    struct Piece {
      std::string name;
      int width, height;
      Drawing drawing;
    };
    // The roof is wide so that the blocks stretch its windows little.
    const Piece pieces[] = {
        {c + "_floor", 512, 100, roofTop(colours)},    {c + "_wall", 40, 120, brickWall(colours)},
        {c + "_finish", 100, 250, finishPole()},       {c + "_ramp", 300, 60, ramp(colours)},
        {c + "_lift", 120, 30, lift()},                {c + "_lamp", 80, 300, streetLamp(colours)},
        {c + "_help_sign", 120, 120, jumpSign(colours)}, {mirrorOf(at).left, 20, 120, wallEnd(colours)},
    };
    for (const Piece& piece : pieces)
      files.push_back({bundle, folder + piece.name + ".png",
                       picturePng(piece.width, piece.height, piece.drawing, piece.name, options)});
    // The downloaded pack's sky is a picture of the full graphics set, as a
    // real pack's are.
    if (at.packed)
      files.push_back({bundle, folder + c + "_sky.jpg",
                       pictureJpeg(2048, 1536, nightSkyline(colours, 5, kPackSkyGrain), c + "_sky", options,
                                   kPackSkyQuality)});
    else
      files.push_back(
          {bundle, folder + c + "_sky.jpg", pictureJpeg(512, 400, skyline(colours, 5), c + "_sky", options)});
    std::vector<FrameSpec> sign;
    for (int i = 0; i < 3; ++i)
      sign.push_back({c + "_sign_" + std::to_string(i + 1) + ".png", 80, 54, neonSign(colours, i)});
    add(sheetFiles(bundle, folder + c + "_sign", sign, options));
  }
  // The sheets of the level's animations and particles, by bare name.
  using Frames = Drawing (*)(int);
  for (const auto& [sheet, look] : {std::pair<std::string, Frames>{"a_flag", wavingFlag}, {"p_spark", sparks}}) {
    std::vector<FrameSpec> frames;
    for (int i = 1; i <= 4; ++i) frames.push_back({sheet + "_" + std::to_string(i) + ".png", 32, 48, look(i - 1)});
    add(sheetFiles(kTrackArchive, sheet, frames, options));
  }
  return files;
}

std::vector<std::string> levelMusic() {
  std::vector<std::string> music;
  for (const TrackLayout& track : sampleTracks())
    if (std::find(music.begin(), music.end(), track.music) == music.end()) music.push_back(track.music);
  return music;
}

std::vector<std::string> levelSounds() { return {kTrickSound, kCrateSound}; }

}  // namespace sampledata
