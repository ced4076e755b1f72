// The files a sample-data generator makes, each in a bundle: the folder of
// an archive the build packs ("GUI_2048_1536" becomes "GUI_2048_1536.dz"),
// or kLoose for files that lie in the data folder itself.
#pragma once

#include <string>
#include <vector>

namespace sampledata {

inline constexpr char kLoose[] = "loose";
inline constexpr char kGuiArchive[] = "GUI_2048_1536";
inline constexpr char kTrackArchive[] = "track_content_2048";
inline constexpr char kUniversalArchive[] = "track_content_universal";
inline constexpr char kCommonXmlArchive[] = "common_xml";
inline constexpr char kLevelXmlArchive[] = "level_xml";
inline constexpr char kSoundArchive[] = "sound";
// The downloadable content pack: served, never placed in the data folder.
inline constexpr char kTechnoPack[] = "track_techno_2048";

struct SampleFile {
  std::string bundle;
  std::string name;  // inside the bundle, as the game names it ("./" dropped)
  std::string bytes;
};

using SampleFiles = std::vector<SampleFile>;

// Writes every file under stage/<bundle>/<name>, making folders. False with
// a reason when a file cannot be written or two files share a path.
bool writeFiles(const std::string& stage, const SampleFiles& files, std::string* error);

// The generators' common main: `tool STAGE`. `usage` names the arguments
// when the tool takes options of its own, which it has taken out of argv.
int generatorMain(int argc, char** argv, const char* tool, SampleFiles (*make)(), const char* usage = "STAGE");

}  // namespace sampledata
