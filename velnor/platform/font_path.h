// Finding the game's font file.
#pragma once

#include <string>

namespace velnor {

// Path of the IPAGothic font file, found through fontconfig; a GameError that names the
// package to install when it is missing.
std::string FindGameFont();

} // namespace velnor
