// Where the game's files are and loading them into the Game.
#pragma once

#include "core/game.h"

#include <string>

namespace velnor {

// Folder of the running program (from /proc/self/exe), never the current directory.
std::string ProgramFolder();
// Loads the sprite and mask sheets, the three maps and the three stage scripts from dataDir.
// A missing or unreadable file is a GameError naming it.
void LoadGameData(Game& g, const std::string& dataDir);
// The backdrop around the 320×240 game on a 640×480 screen; a GameError naming the file when
// it is missing or of another size.
Surface LoadBackdrop(const std::string& dataDir);
// Where the settings go when the program folder cannot be written:
// $XDG_CONFIG_HOME/velnor/config.cfg, else ~/.config/velnor/config.cfg; empty if neither is set.
std::string SettingsFallbackPath();
// Reads a whole file byte for byte; GameError naming the file when it cannot.
std::string ReadFile(const std::string& path);

} // namespace velnor
