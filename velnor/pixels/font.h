// The game's fixed-pitch text: one FreeType face with a bounded glyph cache per pixel size.
#pragma once

#include "surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velnor {

class Font {
  public:
    // What the glyph cache may hold; when a new glyph would pass it, the least recently used
    // sizes go. Scripts can ask for a new size every pass; memory stays bounded all the same.
    static constexpr size_t kGlyphCacheLimit = size_t{32} << 20;

    // A font from the bytes of its file, as the frontend holds them (LoadFont maps the file);
    // `holder` keeps the bytes for as long as the font is open. Bytes that are not a scalable
    // font with a Unicode map are a GameError naming the file.
    static std::unique_ptr<Font> FromBytes(std::string_view bytes,
                                           std::shared_ptr<const void> holder,
                                           const std::string& name,
                                           size_t cacheLimit = kGlyphCacheLimit);
    virtual ~Font() = default;

    // Prints UTF-8 text with the top-left corner of its first cell at (x, y). A point size
    // becomes pixels at 96 dots per inch. Text is laid out on a cell grid: a half-width
    // character takes one cell (the advance of an ASCII glyph), a full-width one two. Gives
    // the rows of dst it may have drawn on.
    virtual Rows Draw(Surface& dst, int x, int y, std::string_view text, uint32_t rgb,
                      double points, bool italic) = 0;
    // Width in pixels that Draw would use for the text.
    virtual int TextWidth(std::string_view text, double points) = 0;
    // Bytes the glyph cache holds now, within the limit given to Open.
    virtual size_t CacheBytes() const { return 0; }
};

// rgb blended over the n pixels of row by their coverage (0..255): each channel becomes
// d + (c − d) × a / 255, the quotient taken towards zero; a pixel with no coverage stays as it is.
void BlendCoverage(uint32_t* row, const uint8_t* coverage, int n, uint32_t rgb);

} // namespace velnor
