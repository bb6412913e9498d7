// One start-up for every frontend: the game's files, its font and its load in order.
#include "platform/start_game.h"

#include "platform/data_files.h"
#include "platform/font_path.h"

#include <string>
#include <utility>

namespace velnor {

GameLoading::GameLoading(const GamePaths& paths)
    // The font lookup reads the system's font settings: it runs beside the pictures' decoding.
    : fontFile_(std::async(std::launch::async, FindGameFont)),
      filesRead_(std::async(std::launch::async, [files = files_.get(), data = paths.data] {
          LoadGameData(*files, data);
      })) {}

std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, GameLoading loading) {
    loading.filesRead_.get();
    GameAssets& files = *loading.files_;
    g.chip = std::move(files.chip);
    g.msk = std::move(files.msk);
    g.scripts = std::move(files.scripts);
    g.stageMap = std::move(files.stageMap);
    std::unique_ptr<Font> font = LoadFont(loading.fontFile_.get());
    g.canvas.font = font.get();
    LoadGame(g, choices);
    return font;
}

std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, const GamePaths& paths) {
    return StartGame(g, choices, GameLoading(paths));
}

} // namespace velnor
