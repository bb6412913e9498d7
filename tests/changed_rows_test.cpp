// Bringing the shown picture up to date: rows copied enlarged, and only those that changed.
#include "window/changed_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace velnor {
namespace {

constexpr int kW = 5, kH = 6;

std::vector<uint32_t> Picture(uint32_t seed) {
    std::vector<uint32_t> p(kW * kH);
    for (size_t i = 0; i < p.size(); ++i) p[i] = seed + static_cast<uint32_t>(i * 0x010203);
    return p;
}

// Whether target, with a margin of one pixel right of the picture, shows picture at zoom.
bool Shows(const std::vector<uint32_t>& target, size_t pitch, const std::vector<uint32_t>& picture,
           int zoom) {
    for (int y = 0; y < kH * zoom; ++y)
        for (int x = 0; x < kW * zoom; ++x)
            if (target[y * pitch + x] != picture[(y / zoom) * kW + x / zoom]) return false;
    return true;
}

TEST(ChangedRows, CopiesEnlargedAndOnlyTheRowsThatChanged) {
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        const size_t pitch = kW * zoom + 1; // the target is wider than the picture
        std::vector<uint32_t> target(pitch * kH * zoom, 0xDEAD), picture = Picture(7);
        ChangedRowSpan all =
            CopyChangedRows(picture.data(), kW, kW, kH, target.data(), pitch, zoom, true);
        EXPECT_EQ(all.first, 0);
        EXPECT_EQ(all.last, kH);
        EXPECT_TRUE(Shows(target, pitch, picture, zoom));
        EXPECT_EQ(target[kW * zoom], 0xDEADu) << "nothing is written beside the picture";

        EXPECT_TRUE(
            CopyChangedRows(picture.data(), kW, kW, kH, target.data(), pitch, zoom, false).Empty());

        picture[2 * kW + 4] ^= 1; // the last pixel of row 2
        picture[4 * kW] ^= 1;     // the first of row 4
        ChangedRowSpan some =
            CopyChangedRows(picture.data(), kW, kW, kH, target.data(), pitch, zoom, false);
        EXPECT_EQ(some.first, 2);
        EXPECT_EQ(some.last, 5);
        EXPECT_TRUE(Shows(target, pitch, picture, zoom));
    }
}

} // namespace
} // namespace velnor
