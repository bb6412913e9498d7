// The channel program's end of the link: connects to the game and names its item.
#pragma once

#include <string>
#include <sys/types.h>

namespace brumo {

// Connects to the game's socket and subscribes to item. Returns the connection, or -1 with
// why set to a one-line reason; why stays empty when the game has gone already (its socket is
// gone, or nothing listens on it), as when it failed to start after starting its channels.
int ConnectToGame(const std::string& socketPath, const std::string& item, std::string& why);

// Waits for what the game says next and reads it into buf, as recv does; a descriptor that came
// with it goes to passed (else passed is -1), and any more than one are closed.
ssize_t Receive(int fd, char* buf, size_t size, int& passed);

} // namespace brumo
