// One start-up for every frontend: the game's files, its font and its load in order.
#pragma once

#include "core/font.h"
#include "game/startup.h"

#include <future>
#include <memory>
#include <string>

namespace velnor {

// Where this run's files are; the settings file is the services' own.
struct GamePaths {
    std::string data{};
};

// The sheets, scripts and font being read on threads of their own from the moment this is
// made, so that a frontend can open its window meanwhile. StartGame waits for them.
class GameLoading {
  public:
    explicit GameLoading(const GamePaths& paths);

  private:
    friend std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices,
                                           GameLoading loading);
    std::future<std::string> fontFile_;
    std::unique_ptr<GameAssets> files_ = std::make_unique<GameAssets>();
    std::future<void> filesRead_;
};

// Loads the sheets, maps and scripts, opens the game's font and runs the load (LoadGame).
// g.services must be set. The font must outlive the game.
std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, GameLoading loading);
std::unique_ptr<Font> StartGame(Game& g, const LaunchChoices& choices, const GamePaths& paths);

} // namespace velnor
