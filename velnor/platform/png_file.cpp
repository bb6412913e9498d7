// Reading and writing the game's pictures as PNG files, through libpng's simplified API.
#include "png_file.h"

#include "core/errors.h"

#include <png.h>
#include <vector>

namespace velnor {

Surface LoadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw GameError("cannot read picture " + path + ": " + image.message);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        std::string msg = image.message;
        png_image_free(&image);
        throw GameError("cannot decode picture " + path + ": " + msg);
    }
    Surface s(static_cast<int>(image.width), static_cast<int>(image.height));
    const uint8_t* p = rgb.data();
    for (uint32_t& px : s.Pixels()) {
        px = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        p += 3;
    }
    return s;
}

void SavePng(const std::string& path, const Surface& s) {
    std::vector<uint8_t> rgb;
    rgb.reserve(s.Pixels().size() * 3);
    for (uint32_t px : s.Pixels()) {
        rgb.push_back(static_cast<uint8_t>(px >> 16));
        rgb.push_back(static_cast<uint8_t>(px >> 8));
        rgb.push_back(static_cast<uint8_t>(px));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(s.Width());
    image.height = static_cast<png_uint_32>(s.Height());
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
        throw GameError("cannot write picture " + path + ": " + image.message);
}

} // namespace velnor
