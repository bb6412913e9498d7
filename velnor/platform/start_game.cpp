// One start-up for every frontend: the game's files, its font and its load in order.
#include "platform/start_game.h"

#include "platform/data_files.h"
#include "platform/font_path.h"

namespace velnor {

std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, const GamePaths& paths) {
    LoadGameData(g, paths.data);
    std::unique_ptr<Font> font = LoadFont(FindGameFont());
    g.canvas.font = font.get();
    LoadGame(g, choices);
    return font;
}

} // namespace velnor
