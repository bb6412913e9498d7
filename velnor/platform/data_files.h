// Where the game's files are, reading them within bounds, and loading them into the Game.
#pragma once

#include "core/game.h"
#include "png_file.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velnor {

// What a reader takes in: the name its messages give the file and the most bytes it accepts.
struct FileLimit {
    const char* what;
    size_t maxBytes;
};
// The shipped scripts are a few hundred bytes; a megabyte is twenty thousand lines.
inline constexpr FileLimit kStageScriptFile{"stage script", size_t{1} << 20};
// One short line per pass: 64 MiB is days of play.
inline constexpr FileLimit kInputFile{"input file", size_t{64} << 20};
// A replay: a line per run of equal input, a check a second, a trace line per 16 passes.
inline constexpr FileLimit kReplayFile{"replay", size_t{256} << 20};
// The largest picture the game takes (a map 32767 rows tall) compresses far below this.
inline constexpr FileLimit kPictureFile{"picture", size_t{64} << 20};

// The sheets are exactly as the animation table expects them; a map may be as tall as the
// tallest stage line allows.
inline constexpr PictureSize kSheetPicture{
    .minWidth = 1280, .maxWidth = 1280, .minHeight = 1024, .maxHeight = 1024};
inline constexpr PictureSize kMapPicture{
    .minWidth = 320, .maxWidth = 320, .minHeight = 240, .maxHeight = 32767};
// The backdrop around the game in full screen.
inline constexpr PictureSize kBackdropPicture{
    .minWidth = 640, .maxWidth = 640, .minHeight = 480, .maxHeight = 480};

// Folder of the running program (from /proc/self/exe), never the current directory.
std::string ProgramFolder();
// The data folder of a tool beside the build tree or the run tree (dist/data or data next to
// the program); GameError when there is none.
std::string ToolDataFolder();
// What a run takes of the stage maps: their pixels, or, for a run that draws nothing, only
// their size (the files' headers checked as ever), as black pictures.
enum class MapPixels { Decoded, SizeOnly };
// Loads the sprite and mask sheets and the three stage scripts from dataDir, and has the game
// take the three stage maps from there (LoadStageMap) through ReadStageMaps. A missing or
// unreadable file is a GameError naming it, raised when the file is needed.
void LoadGameData(GameAssets& g, const std::string& dataDir, MapPixels pixels = MapPixels::Decoded);
// The map picture of stage 0, 1 or 99 from dataDir, packed; a GameError naming the file when
// it is missing, broken or of another size, or naming the stage when it has no map.
std::shared_ptr<const PackedPicture> LoadStageMap(const std::string& dataDir, int stage,
                                                  MapPixels pixels = MapPixels::Decoded);
// Has the game take its stage maps from `read`, each read once and kept packed for the run.
// With `ahead`, as a stage takes its map the map of the stage that follows is read meanwhile
// on a thread of its own (the title leads to the selection, the selection to stage 1, and
// stage 1, through the game over, back to the title), so that it is ready when that stage
// starts; a fault in it waits for that stage, with the words it has when read there. The
// title's map, which the start needs first, is then read ahead at once.
using StageMapReader = std::function<std::shared_ptr<const PackedPicture>(int stage)>;
void ReadStageMaps(GameAssets& g, StageMapReader read, bool ahead);
// The backdrop around the 320×240 game on a 640×480 screen; a GameError naming the file when
// it is missing or of another size.
Surface LoadBackdrop(const std::string& dataDir);
// A file in one of the user's folders of the XDG base directories: $variable/file when the
// variable holds an absolute path, else ~/homeFolder/file; empty when neither is known.
std::string XdgFilePath(const char* variable, const char* homeFolder, const std::string& file);
// Where the settings go when the program folder cannot be written:
// $XDG_CONFIG_HOME/velnor/config.cfg, else ~/.config/velnor/config.cfg; empty if neither is set.
std::string SettingsFallbackPath();
// A whole regular file of at most limit.maxBytes, byte for byte. Anything else (missing, a
// folder, a pipe, a device, too large) is a GameError naming the file and saying why.
std::string ReadFile(const std::string& path, const FileLimit& limit);
// The same file's bytes mapped read-only instead of read: only the pages used take memory.
// The second part keeps the bytes valid; the same checks and messages as ReadFile.
std::pair<std::string_view, std::shared_ptr<const void>> MapFile(const std::string& path,
                                                                 const FileLimit& limit);

} // namespace velnor
