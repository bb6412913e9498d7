// Pixel surfaces and the rectangle copies every sprite, map and sheet goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velnor {

// Raster operations of the rectangle copy.
enum class Rop {
    SrcCopy,    // destination := source
    SrcAnd,     // destination := destination AND source
    SrcPaint,   // destination := destination OR source
    MergePaint, // destination := destination OR NOT source
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Colours arrive as blue-green-red values (&HFF0000 is blue); pixels are 0x00RRGGBB.
constexpr uint32_t RgbFromBgr(int32_t bgr) {
    uint32_t v = static_cast<uint32_t>(bgr);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A 32-bit pixel buffer, rows top to bottom.
class Surface {
  public:
    Surface() = default;
    Surface(int width, int height, uint32_t fill = kBlack) { Resize(width, height, fill); }

    void Resize(int width, int height, uint32_t fill = kBlack);
    // Room for `count` pixels, so that resizing up to them allocates nothing.
    void Reserve(size_t count) { pixels_.reserve(count); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    std::vector<uint32_t>& Pixels() { return pixels_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Out-of-range reads give black and writes are dropped, as a clipped copy would.
    uint32_t Pixel(int x, int y) const { return Contains(x, y) ? Row(y)[x] : kBlack; }
    void SetPixel(int x, int y, uint32_t rgb) {
        if (Contains(x, y)) Row(y)[x] = rgb;
    }
    // Fill a rectangle (clipped) with one colour.
    void Fill(Rect r, uint32_t rgb);

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Clips a copy of w × h pixels from (sx, sy) of a srcW × srcH picture to (x, y) of a dstW ×
// dstH one against both, moving source and destination together; false when nothing is left.
// Every copy below clips so.
bool ClipCopy(int& x, int& y, int& w, int& h, int& sx, int& sy, int dstW, int dstH, int srcW,
              int srcH);

// Rectangle copy of w × h pixels from (sx, sy) of src to (x, y) of dst. Only pixels whose
// source and destination both lie inside their surfaces are touched. dst and src may be the
// same surface, also overlapping (the screen shake copies the picture onto itself).
void BitBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, Rop op);

// A sprite through its mask: the same pixels as BitBlt of the mask with SrcAnd followed by
// BitBlt of the sprite with SrcPaint, in one sweep when mask and sprite are alike in size and
// neither is dst (the work sheets and the form).
void MaskedBlt(Surface& dst, int x, int y, int w, int h, const Surface& mask, const Surface& sprite,
               int sx, int sy);

// Stretching copy, nearest pixel: the source rectangle is scaled onto the destination one.
void StretchBlt(Surface& dst, Rect to, const Surface& src, Rect from, Rop op);

// Copy of w × h pixels from (sx, sy) of src enlarged `zoom` times (each pixel a zoom × zoom
// block): the same pixels as BitBlt from a stretched copy of the whole of src, without making
// one. dst is not src.
void ZoomBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int zoom, int sx, int sy,
             Rop op = Rop::SrcCopy);
// MaskedBlt from mask and sprite enlarged `zoom` times, as ZoomBlt enlarges. dst is neither.
void ZoomMaskedBlt(Surface& dst, int x, int y, int w, int h, const Surface& mask,
                   const Surface& sprite, int zoom, int sx, int sy);

// n pixels from s to d, each written twice side by side; d and s do not overlap.
void DoublePixels(uint32_t* d, const uint32_t* s, int n);

// Rows [first, last) of a surface; none when first >= last.
struct Rows {
    int first = 0, last = 0;
    bool Empty() const { return first >= last; }
};

// Columns [first, last) of one row of a picture outside which drawing it leaves the destination
// as it is: a sprite cell transparent there (mask white, sprite black, which leave a 0x00RRGGBB
// pixel as it is), or a glyph without coverage.
struct RowSpan {
    uint16_t first = 0, last = 0;
};
// A row of a packed cell: its span, and where its pixels start in the packed cell.
struct PackedRow : RowSpan {
    uint32_t at = 0;
};
// The span of each row of `cell`, which lies inside mask and sprite (alike in size), into rows
// (cell.h of them), with where each row starts in a packed cell whose first row starts at `at`:
// a row takes its span's mask pixels and then its sprite pixels. Returns where a row after the
// last would start.
uint32_t FindRowSpans(const Surface& mask, const Surface& sprite, Rect cell, uint32_t at,
                      PackedRow* rows);
// The rows of `cell` over the spans FindRowSpans found into packed.
void PackCell(const Surface& mask, const Surface& sprite, Rect cell, const PackedRow* rows,
              uint32_t* packed);
// A cell packed by PackCell into `packed`, w × h, through its mask enlarged `zoom` (1 or 2) times
// to (x, y) of dst over only the span of each row: the pixels of ZoomMaskedBlt from the sheets it
// was packed from, clipped alike.
void SpanMaskedBlt(Surface& dst, int x, int y, const uint32_t* packed, int w, int h, int zoom,
                   const PackedRow* rows);

} // namespace velnor
