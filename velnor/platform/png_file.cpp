// Reading and writing the game's pictures as PNG files, through libpng's simplified API.
#include "png_file.h"

#include "common/errors.h"
#include "core/text_fields.h"
#include "data_files.h"
#include "safe_file.h"

#include <png.h>
#include <vector>

namespace velnor {

namespace {

std::string Range(int lo, int hi, const char* unit) {
    if (lo == hi) return std::to_string(lo) + " " + unit;
    return "from " + std::to_string(lo) + " to " + std::to_string(hi) + " " + unit;
}

// Refuses a picture outside the accepted sizes, from its header alone.
void CheckSize(const png_image& image, const std::string& name, const PictureSize& size) {
    const uint32_t w = image.width, h = image.height;
    auto within = [](uint32_t v, int lo, int hi) {
        return v >= static_cast<uint32_t>(lo) && v <= static_cast<uint32_t>(hi);
    };
    if (within(w, size.minWidth, size.maxWidth) && within(h, size.minHeight, size.maxHeight))
        return;
    throw GameError(ShownPath(name) + " is " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels; it must be " + Range(size.minWidth, size.maxWidth, "pixels wide") +
                    " and " + Range(size.minHeight, size.maxHeight, "rows tall"));
}

struct ImageDone {
    png_image& image;
    ~ImageDone() { png_image_free(&image); }
};

} // namespace

Surface LoadPng(const std::string& path, const PictureSize& size) {
    return DecodePng(ReadFile(path, kPictureFile), path, size);
}

namespace {

// Reads the header of the PNG in `bytes` into `image` and checks its size.
void BeginRead(png_image& image, std::string_view bytes, const std::string& name,
               const PictureSize& size) {
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw GameError("cannot read picture " + ShownPath(name) + ": " + image.message);
    CheckSize(image, name, size);
}

} // namespace

std::pair<int, int> PngFileSize(const std::string& path, const PictureSize& size) {
    // Mapped, so that only the pages up to the header are read.
    const auto [bytes, keep] = MapFile(path, kPictureFile);
    png_image image{};
    ImageDone done{image};
    BeginRead(image, bytes, path, size);
    return {static_cast<int>(image.width), static_cast<int>(image.height)};
}

Surface DecodePng(std::string_view bytes, const std::string& name, const PictureSize& size) {
    png_image image{};
    ImageDone done{image};
    BeginRead(image, bytes, name, size);
    image.format = PNG_FORMAT_RGB;
    // Each row is decoded into the start of its own row of the surface, three bytes a pixel,
    // then widened in place from its right end: no second picture-sized buffer.
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    Surface s(w, h);
    auto* rows = reinterpret_cast<uint8_t*>(s.Pixels().data());
    if (!png_image_finish_read(&image, nullptr, rows, 4 * w, nullptr))
        throw GameError("cannot decode picture " + ShownPath(name) + ": " + image.message);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = s.Row(y);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(row);
        for (int x = w - 1; x >= 0; --x) {
            const uint8_t* q = p + 3 * x;
            row[x] = (uint32_t{q[0]} << 16) | (uint32_t{q[1]} << 8) | q[2];
        }
    }
    return s;
}

namespace {

void WritePng(const std::string& path, const Surface& s, bool alpha) {
    std::vector<uint8_t> bytes;
    bytes.reserve(s.Pixels().size() * (alpha ? 4 : 3));
    for (uint32_t px : s.Pixels()) {
        bytes.push_back(static_cast<uint8_t>(px >> 16));
        bytes.push_back(static_cast<uint8_t>(px >> 8));
        bytes.push_back(static_cast<uint8_t>(px));
        if (alpha) bytes.push_back(static_cast<uint8_t>(px >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(s.Width());
    image.height = static_cast<png_uint_32>(s.Height());
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Encoded in memory first, so that the file is written whole by the one writer.
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, bytes.data(), 0, nullptr))
        throw GameError("cannot write picture " + ShownPath(path) + ": " + image.message);
    std::string encoded(size, '\0');
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, bytes.data(), 0, nullptr))
        throw GameError("cannot write picture " + ShownPath(path) + ": " + image.message);
    encoded.resize(size);
    WriteFileSafely(path, encoded);
}

} // namespace

void SavePng(const std::string& path, const Surface& s) {
    WritePng(path, s, false);
}

void SaveRgbaPng(const std::string& path, const Surface& s) {
    WritePng(path, s, true);
}

} // namespace velnor
