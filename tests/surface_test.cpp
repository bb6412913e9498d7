// Pixel checks of the surface copies: raster operations, overlapping copies, clipping, fills;
// and of the tiled sheets.
#include "pixels/canvas.h"
#include "pixels/packed_picture.h"
#include "pixels/surface.h"
#include "pixels/tiled_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

using namespace velnor;

namespace {

constexpr Rop kAllOps[] = {Rop::SrcCopy, Rop::SrcAnd, Rop::SrcPaint, Rop::MergePaint};

const char* OpName(Rop op) {
    switch (op) {
    case Rop::SrcCopy: return "SrcCopy";
    case Rop::SrcAnd: return "SrcAnd";
    case Rop::SrcPaint: return "SrcPaint";
    case Rop::MergePaint: return "MergePaint";
    }
    return "?";
}

uint32_t Apply(Rop op, uint32_t d, uint32_t s) {
    switch (op) {
    case Rop::SrcCopy: return s;
    case Rop::SrcAnd: return d & s;
    case Rop::SrcPaint: return d | s;
    case Rop::MergePaint: return d | (~s & 0xFFFFFFu);
    }
    return d;
}

// Every pixel different, so a misplaced or doubled pixel shows.
Surface Pattern(int w, int h, uint32_t seed) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.SetPixel(x, y,
                       ((seed * 0x9E3779u) ^ (static_cast<uint32_t>(y) * 0x010203u) ^
                        (static_cast<uint32_t>(x) * 0x070B0Du)) &
                           0xFFFFFFu);
    return s;
}

// The plain meaning of a copy: read the whole source first, then touch each pixel whose
// source and destination both lie inside their surfaces.
Surface Expected(const Surface& before, int x, int y, int w, int h, const Surface& src, int sx,
                 int sy, Rop op) {
    Surface out = before;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (out.Contains(x + i, y + j) && src.Contains(sx + i, sy + j))
                out.SetPixel(x + i, y + j,
                             Apply(op, before.Pixel(x + i, y + j), src.Pixel(sx + i, sy + j)));
    return out;
}

// First differing pixel, or empty when the surfaces match.
std::string Diff(const Surface& got, const Surface& want) {
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (got.Pixel(x, y) != want.Pixel(x, y))
                return "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                       std::to_string(got.Pixel(x, y)) + ", want " +
                       std::to_string(want.Pixel(x, y));
    return "";
}

} // namespace

TEST(Surface, RasterOperationsOnKnownPixels) {
    struct Case {
        uint32_t dst, src, copy, andOp, paint, merge;
    } cases[] = {
        {0x123456, 0xFF00FF, 0xFF00FF, 0x120056, 0xFF34FF, 0x12FF56},
        {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000},
        {0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF},
        {0x0F0F0F, 0x00FF00, 0x00FF00, 0x000F00, 0x0FFF0F, 0xFF0FFF},
    };
    constexpr int n = sizeof(cases) / sizeof(cases[0]);
    // Odd widths so that both whole vector steps and leftover pixels of a row are covered.
    const int w = 37, h = 3;
    for (Rop op : kAllOps) {
        Surface dst(w, h), src(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                dst.SetPixel(x, y, cases[(x + y) % n].dst);
                src.SetPixel(x, y, cases[(x + y) % n].src);
            }
        BitBlt(dst, 0, 0, w, h, src, 0, 0, op);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Case& c = cases[(x + y) % n];
                uint32_t want = op == Rop::SrcCopy    ? c.copy
                                : op == Rop::SrcAnd   ? c.andOp
                                : op == Rop::SrcPaint ? c.paint
                                                      : c.merge;
                ASSERT_EQ(dst.Pixel(x, y), want) << OpName(op) << " at " << x << "," << y;
                ASSERT_EQ(dst.Pixel(x, y) >> 24, 0u) << OpName(op);
            }
    }
}

// A sprite drawn as the entities are: mask ANDed, then sprite ORed; the flash paints the mask's
// shape white with MERGEPAINT.
TEST(Surface, MaskAndSpriteComposeOverBackground) {
    const uint32_t bg = 0x336699, red = 0xFF0000;
    Surface mask(2, 1), sprite(2, 1);
    mask.SetPixel(0, 0, kWhite); // transparent
    mask.SetPixel(1, 0, kBlack); // opaque
    sprite.SetPixel(0, 0, kBlack);
    sprite.SetPixel(1, 0, red);

    Surface screen(4, 1, bg);
    BitBlt(screen, 1, 0, 2, 1, mask, 0, 0, Rop::SrcAnd);
    BitBlt(screen, 1, 0, 2, 1, sprite, 0, 0, Rop::SrcPaint);
    EXPECT_EQ(screen.Pixels(), (std::vector<uint32_t>{bg, bg, red, bg}));

    Surface flashed(4, 1, bg);
    BitBlt(flashed, 1, 0, 2, 1, mask, 0, 0, Rop::MergePaint);
    BitBlt(flashed, 1, 0, 2, 1, sprite, 0, 0, Rop::SrcPaint);
    EXPECT_EQ(flashed.Pixels(), (std::vector<uint32_t>{bg, bg, kWhite, bg}));
}

TEST(Surface, OverlappingCopyOnOneSurfaceActsAsThroughATemporary) {
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy;
    } cases[] = {
        {"source up-left", 3, 2, 10, 8, 1, 1},
        {"source down-right", 1, 1, 10, 8, 3, 2},
        {"source up-right", 1, 3, 10, 8, 4, 1},
        {"source down-left", 4, 1, 10, 8, 1, 3},
        {"same row, shifted right", 4, 3, 11, 5, 1, 3},
        {"same row, shifted left", 1, 3, 11, 5, 4, 3},
        {"same column, shifted down", 2, 4, 9, 7, 2, 1},
        {"same column, shifted up", 2, 1, 9, 7, 2, 4},
        {"whole picture, shaken", 0, 0, 19, 13, -3, 2},
        {"whole picture, shaken the other way", 0, 0, 19, 13, 2, -3},
    };
    for (const Case& c : cases)
        for (Rop op : kAllOps) {
            Surface s = Pattern(19, 13, 7);
            Surface want = Expected(s, c.x, c.y, c.w, c.h, s, c.sx, c.sy, op);
            BitBlt(s, c.x, c.y, c.w, c.h, s, c.sx, c.sy, op);
            EXPECT_EQ(Diff(s, want), "") << c.name << ", " << OpName(op);
        }
}

TEST(Surface, CopyTouchesOnlyPixelsInsideBothSurfaces) {
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy;
    } cases[] = {
        {"inside", 2, 1, 4, 3, 1, 1},
        {"off the left edge", -2, 1, 5, 3, 0, 0},
        {"off the top edge", 1, -3, 4, 5, 0, 0},
        {"off the right edge", 8, 2, 5, 3, 0, 0},
        {"off the bottom edge", 2, 6, 4, 5, 0, 0},
        {"off every edge", -1, -1, 14, 12, 0, 0},
        {"source left of its surface", 3, 2, 5, 3, -2, 1},
        {"source above its surface", 3, 2, 4, 4, 1, -2},
        {"source past its right edge", 1, 1, 6, 3, 3, 0},
        {"source past its bottom edge", 1, 1, 3, 6, 0, 2},
        {"source left, destination right", 6, 0, 8, 4, -3, 0},
        {"destination left, source right", -2, 0, 8, 4, 2, 0},
        {"entirely outside", 12, 0, 3, 3, 0, 0},
        {"source entirely outside", 0, 0, 3, 3, 0, 9},
        {"negative size", 4, 4, -3, 2, 0, 0},
    };
    const Surface src = Pattern(6, 5, 3);
    for (const Case& c : cases)
        for (Rop op : kAllOps) {
            Surface dst = Pattern(10, 8, 11);
            Surface want = Expected(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, op);
            BitBlt(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, op);
            EXPECT_EQ(Diff(dst, want), "") << c.name << ", " << OpName(op);
        }
}

TEST(Surface, MaskedCopyMatchesTheMaskAndSpritePair) {
    // Same-size sheets go through the one-sweep path, others through the pair itself.
    struct Case {
        const char* name;
        int x, y, w, h, sx, sy, spriteW;
    } cases[] = {
        {"inside", 2, 1, 4, 3, 1, 1, 6},
        {"off the top-left", -2, -1, 5, 4, 0, 0, 6},
        {"off the bottom-right", 8, 6, 5, 4, 1, 0, 6},
        {"source off its surface", 1, 1, 6, 5, -2, 2, 6},
        {"sheets of different sizes", 1, 2, 6, 3, 0, 1, 4},
    };
    const Surface mask = Pattern(6, 5, 3);
    for (const Case& c : cases) {
        const Surface sprite = Pattern(c.spriteW, 5, 4);
        Surface dst = Pattern(10, 8, 11);
        Surface want = Expected(dst, c.x, c.y, c.w, c.h, mask, c.sx, c.sy, Rop::SrcAnd);
        want = Expected(want, c.x, c.y, c.w, c.h, sprite, c.sx, c.sy, Rop::SrcPaint);
        MaskedBlt(dst, c.x, c.y, c.w, c.h, mask, sprite, c.sx, c.sy);
        EXPECT_EQ(Diff(dst, want), "") << c.name;
    }
}

TEST(Surface, EnlargedCopyMatchesACopyFromAStretchedPicture) {
    struct Case {
        const char* name;
        int zoom, x, y, w, h, sx, sy;
    } cases[] = {
        {"even corner", 2, 0, 0, 10, 8, 0, 0},
        {"odd corner", 2, 1, 2, 9, 5, 3, 1},
        {"half a pair at both ends", 2, 2, 1, 6, 5, 1, 2},
        {"source above and left", 2, 0, 0, 10, 8, -3, -1},
        {"past the source's end", 2, 2, 1, 8, 7, 7, 6},
        {"destination off the edges", 2, -3, -2, 14, 12, 1, 1},
        {"three times", 3, 1, 0, 9, 8, 2, 4},
        {"no zoom", 1, 1, 1, 4, 4, 1, 1},
    };
    // Every operation, and the mask-and-sprite pair, as from the stretched pictures.
    const Surface src = Pattern(5, 4, 9), sprite = Pattern(5, 4, 12);
    auto enlarged = [](const Surface& pic, int zoom) {
        Surface big(pic.Width() * zoom, pic.Height() * zoom);
        StretchBlt(big, {0, 0, big.Width(), big.Height()}, pic, {0, 0, pic.Width(), pic.Height()},
                   Rop::SrcCopy);
        return big;
    };
    for (const Case& c : cases) {
        const Surface big = enlarged(src, c.zoom), bigSprite = enlarged(sprite, c.zoom);
        for (Rop op : kAllOps) {
            Surface dst = Pattern(10, 8, 11);
            Surface want = Expected(dst, c.x, c.y, c.w, c.h, big, c.sx, c.sy, op);
            ZoomBlt(dst, c.x, c.y, c.w, c.h, src, c.zoom, c.sx, c.sy, op);
            EXPECT_EQ(Diff(dst, want), "") << c.name << ", " << OpName(op);
        }
        Surface dst = Pattern(10, 8, 11);
        Surface want = Expected(dst, c.x, c.y, c.w, c.h, big, c.sx, c.sy, Rop::SrcAnd);
        want = Expected(want, c.x, c.y, c.w, c.h, bigSprite, c.sx, c.sy, Rop::SrcPaint);
        ZoomMaskedBlt(dst, c.x, c.y, c.w, c.h, src, sprite, c.zoom, c.sx, c.sy);
        EXPECT_EQ(Diff(dst, want), "") << c.name << ", mask and sprite";
    }
}

TEST(Surface, StretchTwiceOntoWhiteGivesTwoByTwoBlocks) {
    const Surface pic = Pattern(3, 2, 5);
    struct Case {
        const char* name;
        int x, y;
    } cases[] = {{"inside", 1, 1}, {"off the top-left", -1, -1}, {"off the bottom-right", 5, 3}};
    for (const Case& c : cases) {
        Surface dst(8, 6);
        dst.Fill({0, 0, 8, 6}, kWhite);
        StretchBlt(dst, {c.x, c.y, 6, 4}, pic, {0, 0, 3, 2}, Rop::SrcAnd);
        for (int py = 0; py < 6; ++py)
            for (int px = 0; px < 8; ++px) {
                int i = px - c.x, j = py - c.y;
                bool covered = i >= 0 && i < 6 && j >= 0 && j < 4;
                uint32_t want = covered ? pic.Pixel(i / 2, j / 2) : kWhite;
                ASSERT_EQ(dst.Pixel(px, py), want) << c.name << " at " << px << "," << py;
            }
    }
}

TEST(Surface, FillIsClipped) {
    struct Case {
        const char* name;
        Rect r;
    } cases[] = {
        {"inside", {1, 1, 3, 2}},
        {"off the left edge", {-2, 1, 4, 2}},
        {"off the top edge", {1, -3, 2, 4}},
        {"off the right edge", {4, 2, 9, 1}},
        {"off the bottom edge", {0, 3, 2, 9}},
        {"covering everything", {-5, -5, 20, 20}},
        {"left of the surface", {-5, 1, 2, 2}},
        {"right of the surface", {500, 1, 4, 2}},
        {"below the surface", {1, 40, 2, 2}},
        {"negative width", {3, 1, -2, 2}},
    };
    const uint32_t bg = 0x102030, ink = 0xABCDEF;
    for (const Case& c : cases) {
        Surface s(6, 4, bg);
        s.Fill(c.r, ink);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                bool in = x >= c.r.x && x < c.r.x + c.r.w && y >= c.r.y && y < c.r.y + c.r.h;
                ASSERT_EQ(s.Pixel(x, y), in ? ink : bg) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(Surface, RgbFromBgrSwapsRedAndBlue) {
    EXPECT_EQ(RgbFromBgr(0xFF0000), 0x0000FFu);
    EXPECT_EQ(RgbFromBgr(0x0000FF), 0xFF0000u);
    EXPECT_EQ(RgbFromBgr(0x00FF00), 0x00FF00u);
    EXPECT_EQ(RgbFromBgr(0x123456), 0x563412u);
}

// A cell drawn over its rows' spans gives the pixels of the whole clipped copy: transparent
// margins, a hole inside a row, a row with nothing to show, and pixels that show although only
// one of mask and sprite says so, wherever the form cuts the cell.
TEST(Surface, CellOverItsSpansMatchesTheWholeCopy) {
    Surface mask(12, 6, kWhite), sprite(12, 6, kBlack);
    const Rect cell{3, 1, 7, 4};
    mask.Fill({4, 1, 5, 1}, kBlack); // row 0: columns 1..5 of the cell
    sprite.Fill({4, 1, 5, 1}, 0x336699);
    mask.SetPixel(6, 1, kWhite); // a transparent hole inside it
    sprite.SetPixel(6, 1, kBlack);
    mask.SetPixel(9, 2, 0x808080);   // row 1: a grey mask at the last column
    sprite.SetPixel(3, 2, 0x0000FF); // and a sprite over a white mask at the first
    // Row 2 shows nothing; row 3 is opaque all across, past the cell on both sides.
    mask.Fill({0, 4, 12, 1}, kBlack);
    sprite.Fill({0, 4, 12, 1}, 0xABCDEF);
    PackedRow rows[4];
    std::vector<uint32_t> packed(FindRowSpans(mask, sprite, cell, 0, rows));
    PackCell(mask, sprite, cell, rows, packed.data());
    const std::pair<int, int> want[] = {{1, 6}, {0, 7}, {0, 0}, {0, 7}};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(std::make_pair(int{rows[r].first}, int{rows[r].last}), want[r]) << "row " << r;
    EXPECT_EQ(packed.size(), 2u * (5 + 7 + 0 + 7)); // the spans only
    // Everywhere on and around an odd-sized form: inside, cut by each edge (at odd offsets too,
    // where a doubled pixel is cut in half), and wholly beside it.
    for (int zoom : {1, 2})
        for (int y = -cell.h * zoom - 1; y <= 13; ++y)
            for (int x = -cell.w * zoom - 1; x <= 21; ++x) {
                Surface got = Pattern(21, 13, 5), whole = got;
                SpanMaskedBlt(got, x, y, packed.data(), cell.w, cell.h, zoom, rows);
                ZoomMaskedBlt(whole, x, y, cell.w * zoom, cell.h * zoom, mask, sprite, zoom,
                              cell.x * zoom, cell.y * zoom);
                ASSERT_EQ(Diff(got, whole), "") << "zoom " << zoom << " at " << x << "," << y;
            }
}

TEST(TiledSheet, GivesBackEveryRectangleOfThePicture) {
    // Neither side a whole number of tiles; the bands are painted onto white.
    const Surface picture = Pattern(70, 45, 7);
    TiledSheet sheet;
    sheet.Build(70, 45, kWhite, [&](Surface& band, int top) {
        EXPECT_EQ(band.Pixel(69, band.Height() - 1), kWhite);
        BitBlt(band, 0, 0, 70, band.Height(), picture, 0, top, Rop::SrcCopy);
    });
    ASSERT_EQ(sheet.Width(), 70);
    ASSERT_EQ(sheet.Height(), 45);
    const Rect rects[] = {{0, 0, 70, 45}, {31, 31, 2, 2}, {5, 40, 65, 5},
                          {63, 0, 7, 45}, {32, 32, 1, 1}, {1, 2, 64, 33}};
    for (const Rect& r : rects) {
        Surface got;
        sheet.Copy(r, got);
        ASSERT_EQ(got.Width(), r.w);
        ASSERT_EQ(got.Height(), r.h);
        Surface want(r.w, r.h);
        BitBlt(want, 0, 0, r.w, r.h, picture, r.x, r.y, Rop::SrcCopy);
        EXPECT_EQ(Diff(got, want), "") << r.x << "," << r.y << " " << r.w << "×" << r.h;
    }
}

TEST(TiledSheet, KeepsEachDistinctTileOnce) {
    // A white 4 × 3 tile picture with one sprite inside a tile and a copy of it in another.
    constexpr int t = TiledSheet::kTile;
    TiledSheet sheet;
    sheet.Build(4 * t, 3 * t, kWhite, [](Surface& band, int top) {
        if (top == t) {
            band.Fill({t + 3, 4, 9, 9}, 0x336699);
            band.Fill({3 * t + 3, 4, 9, 9}, 0x336699);
        }
    });
    EXPECT_EQ(sheet.DistinctTiles(), 2u);
    Surface got;
    sheet.Copy({t + 2, t + 3, 11, 11}, got);
    EXPECT_EQ(got.Pixel(0, 0), kWhite);
    EXPECT_EQ(got.Pixel(1, 1), 0x336699u);
    EXPECT_EQ(got.Pixel(10, 10), kWhite);
}

namespace {

// Smooth slopes and edges with noise over them, in all four bytes of every pixel, so that every
// branch of the prediction and every wrap of a byte is taken.
Surface Rough(int w, int h, uint32_t seed) {
    Surface s(w, h);
    uint32_t n = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            n = n * 1664525u + 1013904223u;
            const uint32_t slope = static_cast<uint32_t>(x * 3 + y * 5) & 0xFF;
            const uint32_t edge = (x + y / 2) % 11 < 5 ? 0x00F00F0Fu : 0x0F0FF000u;
            s.SetPixel(x, y,
                       (n >> 8 & 0x03030303u) + (slope * 0x01010101u ^ edge) +
                           ((n >> 30) == 0 ? n : 0));
        }
    return s;
}

} // namespace

TEST(PackedPicture, UnpacksToEveryPixelItWasMadeFrom) {
    // One pixel, one column, a strip and a row, and heights that end inside a strip.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 40}, {17, 16}, {322, 1}, {37, 49}};
    for (auto [w, h] : sizes) {
        const Surface picture = Rough(w, h, static_cast<uint32_t>(w * 131 + h));
        const PackedPicture packed(picture);
        EXPECT_EQ(packed.Strips(), (h + 15) / 16);
        EXPECT_EQ(Diff(packed.Unpack(), picture), "") << w << "×" << h;
    }
    const PackedPicture flat(Surface(320, 4000, 0x203040));
    EXPECT_LT(flat.PackedBytes(), 320u * 4000 / 100);
    // A picture of a size alone is black and keeps nothing.
    const PackedPicture blank(37, 49);
    EXPECT_EQ(blank.PackedBytes(), 0u);
    EXPECT_EQ(Diff(blank.Unpack(), Surface(37, 49, kBlack)), "");
}

TEST(MapPicture, CopiesAsFromTheWholePictureWhereverTheScrollGoes) {
    // The view is wider and taller than the packed picture, which shows only its first 45 of
    // 49 rows; the ring holds a few strips, or fewer than one copy spans, so that going down,
    // up and jumping unpacks strips into places that held others.
    const Surface packed = Rough(37, 49, 3);
    Surface whole(40, 60, kBlack);
    BitBlt(whole, 0, 0, 37, 45, packed, 0, 0, Rop::SrcCopy);
    for (auto [zoom, rowsShown] : {std::pair{1, 20}, {2, 20}, {1, 1}, {2, 1}}) {
        MapPicture map;
        map.Show(std::make_shared<const PackedPicture>(packed), 40, 60, 45, rowsShown);
        Surface got(30 * zoom, 24 * zoom, 0x123456);
        const int sys[] = {0, 1, 17, 33, 31, 2, 90, 119, 47, -7, -40, 5, 130, 61};
        for (int sy : sys) {
            for (auto [x, y, w, h, sx] : {std::array{0, 0, 30 * zoom, 24 * zoom, 0},
                                          std::array{3, -2, 25 * zoom, 19 * zoom, 2 * zoom + 1}}) {
                Surface want = got;
                ZoomBlt(want, x, y, w, h, whole, zoom, sx, sy);
                map.Draw(got, x, y, w, h, zoom, sx, sy);
                ASSERT_EQ(Diff(got, want), "")
                    << "zoom " << zoom << ", ring for " << rowsShown << " rows, rows from " << sy;
            }
        }
    }
}

TEST(MapPicture, CoversAgainOnlyTheRowsMarkedWhileItShowsTheSameRows) {
    const Surface picture = Rough(40, 80, 9);
    Surface whole(40, 80);
    BitBlt(whole, 0, 0, 40, 80, picture, 0, 0, Rop::SrcCopy);
    MapPicture map;
    map.Show(std::make_shared<const PackedPicture>(picture), 40, 80, 80, 30);
    Canvas form;
    form.surface = Surface(80, 60, 0x777777);
    auto coveredFrom = [&](int sy) {
        Surface want(80, 60, 0x777777);
        ZoomBlt(want, 0, 0, 80, 60, whole, 2, 0, sy);
        return want;
    };
    // The rows marked above `since`, as first-last runs.
    auto marked = [&](uint64_t since) {
        std::string runs;
        const std::span<const uint64_t> marks = form.RowMarks();
        for (size_t r = 0; r < marks.size(); ++r)
            if (marks[r] > since && (r == 0 || marks[r - 1] <= since)) {
                size_t last = r;
                while (last + 1 < marks.size() && marks[last + 1] > since) ++last;
                runs += std::to_string(r) + "-" + std::to_string(last) + " ";
            }
        return runs;
    };
    // A new surface is covered in full.
    uint64_t noted = form.LastMark();
    map.Cover(form, 80, 60, 2, 5);
    EXPECT_EQ(Diff(form.surface, coveredFrom(5)), "");
    EXPECT_EQ(marked(noted), "0-59 ");
    // Drawn over, marked or not: the same copy covers only the marked rows, and marks them.
    form.surface.Fill({0, 10, 80, 3}, 0x123456);
    form.MarkRows(10, 3);
    form.surface.Fill({0, 40, 80, 1}, 0x654321);
    noted = form.LastMark();
    map.Cover(form, 80, 60, 2, 5);
    Surface want = coveredFrom(5);
    want.Fill({0, 40, 80, 1}, 0x654321);
    EXPECT_EQ(Diff(form.surface, want), "");
    EXPECT_EQ(marked(noted), "10-12 ");
    noted = form.LastMark();
    map.Cover(form, 80, 60, 2, 5);
    EXPECT_EQ(marked(noted), "");
    // Other rows of the picture, another picture, or other pixels are covered in full.
    map.Cover(form, 80, 60, 2, 6);
    EXPECT_EQ(Diff(form.surface, coveredFrom(6)), "");
    EXPECT_EQ(marked(noted), "0-59 ");
    form.surface.Fill({0, 40, 80, 1}, 0x654321);
    map.Show(std::make_shared<const PackedPicture>(picture), 40, 80, 80, 30);
    map.Cover(form, 80, 60, 2, 6);
    EXPECT_EQ(Diff(form.surface, coveredFrom(6)), "");
    Canvas other;
    other.surface = Surface(80, 60, 0x777777);
    map.Cover(other, 80, 60, 2, 6);
    EXPECT_EQ(Diff(other.surface, coveredFrom(6)), "");
}
