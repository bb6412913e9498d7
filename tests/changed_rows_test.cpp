// Bringing the shown picture up to date: only the rows that changed, then enlarged.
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

TEST(ChangedRows, CopiesOnlyTheRowsThatChanged) {
    // The copy shown lies in wider rows (a window's own pixels): what is beside it stays.
    constexpr size_t kShownPitch = kW + 2;
    std::vector<uint32_t> shown(kShownPitch * kH, 0xDEAD), picture = Picture(7);
    auto sameAsShown = [&] {
        for (int y = 0; y < kH; ++y)
            for (size_t x = 0; x < kShownPitch; ++x)
                ASSERT_EQ(shown[y * kShownPitch + x], x < kW ? picture[y * kW + x] : 0xDEADu)
                    << x << "," << y;
    };
    Rows all = CopyChangedRows(picture.data(), kW, shown.data(), kShownPitch, kW, kH, true);
    EXPECT_EQ(all.first, 0);
    EXPECT_EQ(all.last, kH);
    sameAsShown();
    EXPECT_TRUE(
        CopyChangedRows(picture.data(), kW, shown.data(), kShownPitch, kW, kH, false).Empty());

    picture[2 * kW + 4] ^= 1; // the last pixel of row 2
    picture[4 * kW] ^= 1;     // the first of row 4
    Rows some = CopyChangedRows(picture.data(), kW, shown.data(), kShownPitch, kW, kH, false);
    EXPECT_EQ(some.first, 2);
    EXPECT_EQ(some.last, 5);
    sameAsShown();

    // With marks, only the rows marked above the mark given are looked at.
    const std::vector<uint64_t> marks{3, 9, 4, 8, 9, 2};
    picture[1 * kW] ^= 1; // marked 9
    picture[2 * kW] ^= 1; // marked 4
    picture[3 * kW] ^= 1; // marked 8
    Rows marked =
        CopyChangedRows(picture.data(), kW, shown.data(), kShownPitch, kW, kH, false, {marks, 4});
    EXPECT_EQ(marked.first, 1);
    EXPECT_EQ(marked.last, 4);
    EXPECT_NE(shown[2 * kShownPitch], picture[2 * kW]) << "an unmarked row was copied";
    shown[2 * kShownPitch] = picture[2 * kW];
    sameAsShown();
}

TEST(ChangedRows, EnlargesEachPixelIntoABlockAndNothingBeside) {
    const std::vector<uint32_t> picture = Picture(7);
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        const size_t pitch = kW * zoom + 1; // the target is wider than the picture
        std::vector<uint32_t> target(pitch * kH * zoom, 0xDEAD);
        EnlargeRows(picture.data(), kW, kW, kH, target.data(), pitch, zoom);
        for (int y = 0; y < kH * zoom; ++y) {
            for (int x = 0; x < kW * zoom; ++x)
                ASSERT_EQ(target[y * pitch + x], picture[(y / zoom) * kW + x / zoom])
                    << x << "," << y;
            ASSERT_EQ(target[y * pitch + kW * zoom], 0xDEADu);
        }
    }
}

} // namespace
} // namespace velnor
