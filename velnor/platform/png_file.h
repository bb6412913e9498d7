// Reading and writing the game's pictures as PNG files.
#pragma once

#include "pixels/surface.h"

#include <string>
#include <string_view>
#include <utility>

namespace velnor {

// The sizes a reader accepts. The header is checked against them before any pixel memory is
// taken, so a small file that claims a huge picture costs nothing.
struct PictureSize {
    int minWidth = 1, maxWidth = 8192;
    int minHeight = 1, maxHeight = 32767;
};

// Loads a PNG file into a surface (alpha dropped). A missing, broken or oversized file, or a
// picture outside `size`, is a GameError that names it.
Surface LoadPng(const std::string& path, const PictureSize& size = {});
// The same for a PNG held in memory; `name` is what the messages call it.
Surface DecodePng(std::string_view bytes, const std::string& name, const PictureSize& size);
// The width and height of a PNG file from its header, checked as LoadPng checks them; its
// pixels are neither read nor decoded.
std::pair<int, int> PngFileSize(const std::string& path, const PictureSize& size);
// Writes the surface as an 8-bit RGB PNG; failure is a GameError that names the file.
void SavePng(const std::string& path, const Surface& s);
// The same as an RGBA PNG, the top byte of each pixel being its opacity (255: opaque).
void SaveRgbaPng(const std::string& path, const Surface& s);

} // namespace velnor
