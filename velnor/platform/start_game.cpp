// One start-up for every frontend: the game's files, its font and its load in order.
#include "platform/start_game.h"

#include "platform/data_files.h"
#include "platform/font_path.h"

#include <future>
#include <string>

namespace velnor {

std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, const GamePaths& paths,
                                MapPixels maps) {
    // The font lookup reads the system's font settings: it runs beside the pictures' decoding.
    std::future<std::string> fontFile = std::async(std::launch::async, FindGameFont);
    LoadGameData(g.assets, paths.data, maps);
    std::unique_ptr<Font> font = LoadFont(fontFile.get());
    g.assets.canvas.font = font.get();
    LoadGame(g, choices);
    return font;
}

} // namespace velnor
