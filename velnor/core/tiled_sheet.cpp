// Tiled sheets: built once as a stage of loading, then read a rectangle at a time.
#include "tiled_sheet.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace velnor {

namespace {

constexpr size_t kTilePixels = TiledSheet::kTile * TiledSheet::kTile;

// Each pixel is folded in by xor, then multiply. Equal tiles always get the same hash, and a hash
// that two tiles share is settled by the pixel comparison in Build.
uint64_t TileHash(const uint32_t* tile) {
    uint64_t h = 0x9E3779B97F4A7C15u;
    for (size_t i = 0; i < kTilePixels; ++i) h = (h ^ tile[i]) * 0x100000001B3u;
    return h;
}

} // namespace

// Negative sizes become 0, which gives no columns, no bands and an empty sheet, and paint is never
// called. Otherwise paint runs once per band of kTile rows, top to bottom, on a band already
// filled with background. The last band is shorter when the height is not a multiple of kTile.
void TiledSheet::Build(int width, int height, uint32_t background,
                       const std::function<void(Surface& band, int top)>& paint) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    columns_ = (width_ + kTile - 1) / kTile;
    const int bands = (height_ + kTile - 1) / kTile;
    index_.assign(static_cast<size_t>(columns_) * bands, 0);
    tiles_.clear();
    std::unordered_multimap<uint64_t, uint32_t> seen;
    std::vector<uint32_t> tile(kTilePixels);
    Surface band;
    for (int b = 0; b < bands; ++b) {
        const int top = b * kTile, rows = std::min(kTile, height_ - top);
        band.Resize(width_, rows, background);
        paint(band, top);
        for (int c = 0; c < columns_; ++c) {
            // Places past the picture's right or bottom edge are never read: left at 0.
            std::fill(tile.begin(), tile.end(), 0u);
            const int left = c * kTile, cols = std::min(kTile, width_ - left);
            for (int r = 0; r < rows; ++r)
                std::memcpy(tile.data() + static_cast<size_t>(r) * kTile, band.Row(r) + left,
                            static_cast<size_t>(cols) * sizeof(uint32_t));
            const uint64_t hash = TileHash(tile.data());
            // A number equal to DistinctTiles() means no stored tile matched. The tile is then
            // appended and registered under its hash, so identical tiles anywhere in the picture
            // share one stored copy.
            uint32_t number = static_cast<uint32_t>(DistinctTiles());
            for (auto [it, end] = seen.equal_range(hash); it != end; ++it)
                if (std::equal(tile.begin(), tile.end(),
                               tiles_.begin() + it->second * kTilePixels)) {
                    number = it->second;
                    break;
                }
            if (number == DistinctTiles()) {
                tiles_.insert(tiles_.end(), tile.begin(), tile.end());
                seen.emplace(hash, number);
            }
            index_[static_cast<size_t>(b) * columns_ + c] = number;
        }
    }
    tiles_.shrink_to_fit();
}

// r must lie inside the sheet; nothing here clips it. Each row is copied in runs that end at tile
// borders. For example, when a row starts kTile - 2 pixels into a tile, its first run is 2 pixels
// and the runs after it are whole tiles.
void TiledSheet::Copy(Rect r, Surface& out) const {
    out.Resize(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        const int py = r.y + y;
        const uint32_t* places = index_.data() + static_cast<size_t>(py / kTile) * columns_;
        const size_t inTile = static_cast<size_t>(py % kTile) * kTile;
        uint32_t* d = out.Row(y);
        for (int x = 0; x < r.w;) {
            const int px = r.x + x, n = std::min(r.w - x, kTile - px % kTile);
            const uint32_t* s =
                tiles_.data() + places[px / kTile] * kTilePixels + inTile + px % kTile;
            std::memcpy(d + x, s, static_cast<size_t>(n) * sizeof(uint32_t));
            x += n;
        }
    }
}

} // namespace velnor
