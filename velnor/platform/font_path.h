// Finding the game's font file, and reading it.
#pragma once

#include "pixels/font.h"

#include <memory>
#include <string>

namespace velnor {

// Path of the IPAGothic font file, found through fontconfig; a GameError that names the
// package to install when it is missing.
std::string FindGameFont();
// Reads a font file and opens it; a missing, unreadable or broken file is a GameError naming
// it.
std::unique_ptr<Font> LoadFont(const std::string& path, size_t cacheLimit = Font::kGlyphCacheLimit);

} // namespace velnor
