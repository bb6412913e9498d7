// One start-up for every frontend: the game's files, its font and its load in order.
#pragma once

#include "core/font.h"
#include "game/startup.h"

#include <memory>
#include <string>

namespace velnor {

// Where this run's files are. An empty settings path keeps the settings in memory.
struct GamePaths {
    std::string data{};
    std::string settings{};
    std::string settingsFallback{};
};

// Loads the sheets, maps and scripts, opens the game's font and runs the load (LoadGame).
// g.services must be set. The font must outlive the game.
std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, const GamePaths& paths);

} // namespace velnor
