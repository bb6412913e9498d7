// Tiled sheets: built once as a stage of loading, then read a rectangle at a time.
#include "tiled_sheet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

namespace velnor {

namespace {

// 32 × 32 = 1024 pixels, the unit that both hashing and the full comparison in Build cover.
constexpr size_t kTilePixels = TiledSheet::kTile * TiledSheet::kTile;

// Only sorts tiles into buckets (alike tiles are compared in full): four independent lanes of
// two pixels each, so that a sheet's million pixels hash in a fraction of a millisecond.
uint64_t TileHash(const uint32_t* tile) {
    constexpr uint64_t kPrime = 0x100000001B3u;
    uint64_t lanes[4] = {1, 2, 3, 4};
    // Each round takes 8 pixels; lane k loads pixels i+2k and i+2k+1 as one 64-bit word, so each
    // lane mixes 128 words per tile.
    for (size_t i = 0; i < kTilePixels; i += 8)
        for (size_t k = 0; k < 4; ++k) {
            uint64_t pair;
            // memcpy reads two 32-bit pixels as one 64-bit word without an aligned or type-punned
            // load.
            std::memcpy(&pair, tile + i + 2 * k, sizeof pair);
            lanes[k] = (lanes[k] ^ pair) * kPrime;
        }
    // The rotations keep lanes that end with equal values from cancelling each other in the xor.
    return lanes[0] ^ std::rotl(lanes[1], 16) ^ std::rotl(lanes[2], 32) ^ std::rotl(lanes[3], 48);
}

} // namespace

void TiledSheet::Build(int width, int height, uint32_t background,
                       const std::function<void(Surface& band, int top)>& paint) {
    // Negative sizes become 0, which gives no columns, no bands and no places.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounded up: a width of 1280 gives 40 columns, and a width of 33 gives 2.
    columns_ = (width_ + kTile - 1) / kTile;
    const int bands = (height_ + kTile - 1) / kTile;
    places_.assign(static_cast<size_t>(columns_) * bands, nullptr);
    blocks_.clear();
    distinct_ = 0;
    // A multimap, because different tiles may share a hash; each bucket entry points at a stored
    // tile.
    std::unordered_multimap<uint64_t, const uint32_t*> seen;
    std::vector<uint32_t> tile(kTilePixels);
    Surface band;
    for (int b = 0; b < bands; ++b) {
        // The last band may be short: a height of 1000 leaves band 31 with 1000 − 992 = 8 rows.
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
            const uint32_t* kept = nullptr;
            for (auto [it, end] = seen.equal_range(hash); it != end && !kept; ++it)
                if (std::equal(tile.begin(), tile.end(), it->second)) kept = it->second;
            if (!kept) {
                // Blocks are started every 16 distinct tiles. Stored tile pointers stay valid as
                // blocks_ grows, since only the unique_ptrs move.
                if (distinct_ % kTilesPerBlock == 0)
                    blocks_.push_back(
                        std::make_unique_for_overwrite<uint32_t[]>(kTilesPerBlock * kTilePixels));
                uint32_t* room = blocks_.back().get() + distinct_ % kTilesPerBlock * kTilePixels;
                std::copy(tile.begin(), tile.end(), room);
                ++distinct_;
                seen.emplace(hash, room);
                kept = room;
            }
            // Places are kept row-major: band b, column c.
            places_[static_cast<size_t>(b) * columns_ + c] = kept;
        }
    }
}

void TiledSheet::Copy(Rect r, Surface& out) const {
    out.Resize(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        const int py = r.y + y;
        // With no bounds checks, r must lie inside the picture; this picks the places of the band
        // holding row py.
        const uint32_t* const* places = places_.data() + static_cast<size_t>(py / kTile) * columns_;
        const size_t inTile = static_cast<size_t>(py % kTile) * kTile;
        uint32_t* d = out.Row(y);
        for (int x = 0; x < r.w;) {
            // A run ends at the tile's right edge or at r's end: for px = 40 (offset 8), n is at
            // most 24.
            const int px = r.x + x, n = std::min(r.w - x, kTile - px % kTile);
            std::memcpy(d + x, places[px / kTile] + inTile + px % kTile,
                        static_cast<size_t>(n) * sizeof(uint32_t));
            x += n;
        }
    }
}

} // namespace velnor
