// Sprite sheets kept in tiles, each distinct tile once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "surface.h"

namespace velnor {

// A read-only picture kept in square tiles, each distinct tile stored once. A sprite sheet is
// mostly empty: its empty tiles, and any that repeat, take the room of one (the two 1280 × 1024
// sheets hold about 220 distinct tiles of 1,280 each).
class TiledSheet {
  public:
    static constexpr int kTile = 32;

    // A width × height picture, painted a band of kTile rows at a time: each band starts as
    // `background` and `paint` draws onto it, given the picture row of its top.
    void Build(int width, int height, uint32_t background,
               const std::function<void(Surface& band, int top)>& paint);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixels of r, which lies inside the picture, into out (resized to r.w × r.h).
    void Copy(Rect r, Surface& out) const;
    size_t DistinctTiles() const { return distinct_; }

  private:
    // Distinct tiles are kept in blocks of a few, so that building touches no more memory than
    // they fill and never moves one.
    static constexpr size_t kTilesPerBlock = 16;
    int width_ = 0, height_ = 0, columns_ = 0;
    size_t distinct_ = 0;
    std::vector<const uint32_t*> places_; // the tile at each place, row after row
    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
};

} // namespace velnor
