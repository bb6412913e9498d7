// Speed of the sprite pair (mask AND, sprite OR) against plain memcpy of the same rows, of a
// sprite at double size from sheets stored doubled against sheets enlarged as drawn, and of the
// window's enlarging of the picture.
#include "bench_game.h"

#include "pixels/surface.h"
#include "window/changed_rows.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace velnor;
using namespace velnor::bench;

namespace {

// Where the sprite lands: an odd column, as entity positions give, so rows are not aligned.
constexpr int kLeft = 13, kTop = 7;

// The game screen at double size; the largest sprite at double size (512 × 512) would be cut to
// 473 rows there, so it gets a larger destination and every case moves the whole sprite.
Surface MakeDestination(int spriteSide) {
    return spriteSide + kTop <= 480 && spriteSide + kLeft <= 640 ? Surface(640, 480, 0x204060)
                                                                 : Surface(1024, 1024, 0x204060);
}

// A sprite and its mask: opaque (mask black) inside a circle, transparent outside.
std::pair<Surface, Surface> MakeSprite(int side) {
    Surface sprite(side, side), mask(side, side, kWhite);
    const int c = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) < c * c) {
                mask.SetPixel(x, y, kBlack);
                sprite.SetPixel(x, y, 0x10000u * (x & 0xFF) + 0x100u * (y & 0xFF) + 0x80u);
            }
    return {std::move(sprite), std::move(mask)};
}

int64_t PairBytes(int side) {
    return 2 * int64_t{side} * side * int64_t{sizeof(uint32_t)};
}

void SpritePair(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0) * state.range(1));
    Surface dst = MakeDestination(side);
    auto [sprite, mask] = MakeSprite(side);
    for (auto _ : state) {
        BitBlt(dst, kLeft, kTop, side, side, mask, 0, 0, Rop::SrcAnd);
        BitBlt(dst, kLeft, kTop, side, side, sprite, 0, 0, Rop::SrcPaint);
        benchmark::DoNotOptimize(dst.Pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * PairBytes(side));
    ReportFrameShare(state, 1);
}

// The floor: the same rows moved from the same surfaces with memcpy.
void Memcpy(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0) * state.range(1));
    Surface dst = MakeDestination(side);
    auto [sprite, mask] = MakeSprite(side);
    const size_t rowBytes = static_cast<size_t>(side) * sizeof(uint32_t);
    for (auto _ : state) {
        for (int y = 0; y < side; ++y)
            std::memcpy(dst.Row(kTop + y) + kLeft, mask.Row(y), rowBytes);
        for (int y = 0; y < side; ++y)
            std::memcpy(dst.Row(kTop + y) + kLeft, sprite.Row(y), rowBytes);
        benchmark::DoNotOptimize(dst.Pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * PairBytes(side));
    ReportFrameShare(state, 1);
}

// A sprite through its mask at double size: from sheets stored doubled (`enlarged` 0) or from
// sheets at their own size, enlarged as drawn (`enlarged` 1), as the game draws at 640×480.
void DoubleSizeSprite(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0)), big = 2 * side;
    const bool enlarged = state.range(1) != 0;
    Surface dst = MakeDestination(big);
    auto [sprite, mask] = MakeSprite(side);
    Surface bigSprite(big, big), bigMask(big, big);
    StretchBlt(bigSprite, {0, 0, big, big}, sprite, {0, 0, side, side}, Rop::SrcCopy);
    StretchBlt(bigMask, {0, 0, big, big}, mask, {0, 0, side, side}, Rop::SrcCopy);
    for (auto _ : state) {
        if (enlarged)
            ZoomMaskedBlt(dst, kLeft, kTop, big, big, mask, sprite, 2, 0, 0);
        else
            MaskedBlt(dst, kLeft, kTop, big, big, bigMask, bigSprite, 0, 0);
        benchmark::DoNotOptimize(dst.Pixels().data());
        benchmark::ClobberMemory();
    }
    ReportFrameShare(state, 1);
}
BENCHMARK(DoubleSizeSprite)
    ->ArgNames({"size", "enlarged"})
    ->ArgsProduct({{16, 64, 256}, {0, 1}})
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "scale"});
    for (int size : {16, 64, 256})
        for (int scale : {1, 2}) b->Args({size, scale});
}

BENCHMARK(SpritePair)->Apply(Sizes);
BENCHMARK(Memcpy)->Apply(Sizes);

} // namespace

// The window's picture enlarged into its own pixels: the 640×480 picture at each whole zoom,
// into rows as wide as a window that holds it with a margin, as every row is sent when the map
// scrolls.
void WindowEnlarge(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    Surface picture(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture.SetPixel(x, y, 0x10203u * static_cast<uint32_t>(x ^ y));
    const size_t pitch = 640 * zoom + 2 * kLeft;
    std::vector<uint32_t> window(pitch * (480 * zoom + 2 * kTop));
    uint32_t* at = window.data() + kTop * pitch + kLeft;
    for (auto _ : state) {
        EnlargeRows(picture.Row(0), 640, 640, 480, at, pitch, zoom);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{640 * 480 * 4} * zoom * zoom);
    ReportFrameShare(state, 1);
}
BENCHMARK(WindowEnlarge)->ArgName("zoom")->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
