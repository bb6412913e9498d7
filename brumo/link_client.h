// The channel program's end of the link: connects to the game and names its item.
#pragma once

#include <string>

namespace brumo {

// Connects to the game's socket and subscribes to item. Returns the connection, or -1 with
// why set to a one-line reason; why stays empty when the game has gone already (its socket is
// gone, or nothing listens on it), as when it failed to start after starting its channels.
int ConnectToGame(const std::string& socketPath, const std::string& item, std::string& why);

} // namespace brumo
