// The one error type of the game: a fatal fault with a message that names what failed.
#pragma once

#include <stdexcept>
#include <string>

namespace velnor {

// Thrown where the game cannot go on (bad data file, bad script line, an index outside a
// table). The program's top level prints the message and exits with a non-zero status.
class GameError : public std::runtime_error {
  public:
    explicit GameError(const std::string& what) : std::runtime_error(what) {}
};

// Thrown by a behaviour that ends the game (the menu's EXIT): the pass stops where it is and
// the game layer runs the unload.
struct UnloadRequest {};

// Thrown by the unload sequence to leave the main loop from inside a pass.
struct ProgramEnded {};

} // namespace velnor
