// Speed of the sprite pair (mask AND, sprite OR) against plain memcpy of the same rows.
#include "core/surface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace velnor;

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
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"size", "scale"});
    for (int size : {16, 64, 256})
        for (int scale : {1, 2}) b->Args({size, scale});
}

BENCHMARK(SpritePair)->Apply(Sizes);
BENCHMARK(Memcpy)->Apply(Sizes);

// The usual console output, plus the bytes per second of each run kept for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text: the report is often piped into a file.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto rate = run.counters.find("bytes_per_second");
            // With repetitions the median stands for the size; a single run stands for itself.
            bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
            if (!usable || run.error_occurred || rate == run.counters.end()) continue;
            if (!speeds_.count(run.run_name.args)) order_.push_back(run.run_name.args);
            speeds_[run.run_name.args][run.run_name.function_name] = rate->second.value;
        }
    }

    void PrintRatios() const {
        constexpr double kGiB = 1024.0 * 1024.0 * 1024.0; // as the console's G/s
        std::printf("\n%-18s %13s %13s %7s\n", "sprite", "pair GiB/s", "memcpy GiB/s", "ratio");
        for (const std::string& args : order_) {
            const auto& by = speeds_.at(args);
            auto pair = by.find("SpritePair"), copy = by.find("Memcpy");
            if (pair == by.end() || copy == by.end() || copy->second <= 0) continue;
            std::printf("%-18s %13.2f %13.2f %7.2f\n", args.c_str(), pair->second / kGiB,
                        copy->second / kGiB, pair->second / copy->second);
        }
    }

  private:
    std::vector<std::string> order_; // as run, so sizes come out small to large
    std::map<std::string, std::map<std::string, double>> speeds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
