// The stage maps kept packed: a map is a tall picture of which a pass shows one screen, so it is
// kept compressed a strip of rows at a time, and only the strips on screen are unpacked.
#pragma once

#include "canvas.h"
#include "surface.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velnor {

// A picture packed losslessly in strips of kStripRows rows, each of which unpacks on its own.
// Each byte of a pixel is predicted from its left, upper and upper-left neighbours (red and
// blue as their difference from green), and what the prediction misses is compressed.
// Unchanging once made, so one thread may make it and another read it.
class PackedPicture {
  public:
    static constexpr int kStripRows = 16;

    PackedPicture() = default;
    explicit PackedPicture(const Surface& s);
    // A black picture of that size, which keeps no bytes: the map of a run that draws nothing.
    PackedPicture(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Strips() const { return (height_ + kStripRows - 1) / kStripRows; }
    int StripRows(int strip) const { return std::min(kStripRows, height_ - strip * kStripRows); }
    // Bytes held, for the figures.
    size_t PackedBytes() const { return bytes_.size(); }
    // The whole picture unpacked.
    Surface Unpack() const;

  private:
    friend class StripUnpacker;
    int width_ = 0, height_ = 0;
    // Planes of bytes a pixel is kept in: 3, or 4 when some pixel has a top byte.
    int planes_ = 3;
    std::vector<uint8_t> bytes_;
    // Where each strip starts in bytes_, and where the last one ends; empty when black.
    std::vector<uint32_t> starts_;
};

// Unpacks strips of pictures up to a given width, with everything it needs taken once.
class StripUnpacker {
  public:
    explicit StripUnpacker(int maxWidth);
    ~StripUnpacker();
    StripUnpacker(const StripUnpacker&) = delete;
    StripUnpacker& operator=(const StripUnpacker&) = delete;

    // Strip `strip` of p into columns [0, p.Width()) of rows [row, row + p.StripRows(strip))
    // of out; allocates nothing.
    void Unpack(const PackedPicture& p, int strip, Surface& out, int row);

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::vector<uint8_t> buffer_;
};

// The stage's map as the scroll copies from it: a picture width × height whose first
// contentRows rows are those of a packed picture and the rest black, as are its columns beyond
// the packed picture's. The strips a copy reads are unpacked into a ring of them as the copy
// reaches them; the ring holds a screen's worth, so that the scroll unpacks each strip once.
class MapPicture {
  public:
    MapPicture() = default;
    // Shows `picture` so; a copy reads at most rowsShown rows of it.
    void Show(std::shared_ptr<const PackedPicture> picture, int width, int height, int contentRows,
              int rowsShown);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The same pixels as ZoomBlt(dst, x, y, w, h, <the whole picture>, zoom, sx, sy).
    void Draw(Surface& dst, int x, int y, int w, int h, int zoom, int sx, int sy);
    // The same pixels on the form's surface as Draw(surface, 0, 0, w, h, zoom, 0, sy), the rows
    // it copies onto marked. Repeating the last such copy onto the same pixels, it copies only
    // onto the rows marked since: the others still hold what it copied then.
    void Cover(Canvas& form, int w, int h, int zoom, int sy);

  private:
    // The ring row holding row `row` of the picture, its strip unpacked there first.
    int RingRow(int row);

    std::shared_ptr<const PackedPicture> picture_;
    std::unique_ptr<StripUnpacker> unpacker_;
    int width_ = 0, height_ = 0, contentRows_ = 0;
    Surface ring_;
    // The strip each place of the ring holds, -1 for none.
    std::vector<int> held_;
    struct Covering {
        const uint32_t* pixels;
        int width, height, w, h, zoom, sy;
        bool operator==(const Covering&) const = default;
    };
    std::optional<Covering> covered_;
    uint64_t coveredMark_ = 0; // the form's last mark when it was covered
};

} // namespace velnor
