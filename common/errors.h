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

} // namespace velnor
