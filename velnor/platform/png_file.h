// Reading and writing the game's pictures as PNG files.
#pragma once

#include "core/surface.h"

#include <string>

namespace velnor {

// Loads a PNG into a surface (alpha dropped); a missing or broken file is a GameError that
// names it.
Surface LoadPng(const std::string& path);
// Writes the surface as an 8-bit RGB PNG; failure is a GameError that names the file.
void SavePng(const std::string& path, const Surface& s);

} // namespace velnor
