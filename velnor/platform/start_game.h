// One start-up for every frontend: the game's files, its font and its load in order.
#pragma once

#include "game/startup.h"
#include "pixels/font.h"
#include "platform/data_files.h"

#include <memory>
#include <string>

namespace velnor {

// Where this run's files are; the settings file is the services' own.
struct GamePaths {
    std::string data{};
};

// Loads the sheets and scripts and has the maps read (each once, ready before its stage:
// LoadGameData), opens the game's font and runs the load (LoadGame). A run that draws nothing
// takes the maps' sizes alone.
// g.services must be set. The font must outlive the game.
std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, const GamePaths& paths,
                                MapPixels maps = MapPixels::Decoded);

} // namespace velnor
