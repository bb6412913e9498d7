// The benchmark program: the usual console report, then each figure as a share of one frame
// and the sprite blits beside memcpy.
#include "bench_game.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace velnor::bench;

namespace {

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text: the report is often piped into a file.
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the median stands for the case; a single run stands for itself.
            bool usable = run.aggregate_name == "median" ||
                          (run.run_type == Run::RT_Iteration && run.repetitions <= 1);
            if (!usable || run.error_occurred) continue;
            Keep(run);
        }
    }

    void PrintSummary() const {
        std::printf("\n%-34s %14s %9s  %s\n", "case (medians)", "time", "of frame", "also");
        for (const Row& row : rows_)
            std::printf("%-34s %11.2f us %8.3f%%  %s\n", row.name.c_str(),
                        row.frameShare * kFrameSeconds * 1e6, row.frameShare * 100,
                        row.extra.c_str());
        constexpr double kGiB = 1024.0 * 1024.0 * 1024.0; // as the console's G/s
        std::printf("\n%-18s %13s %13s %7s\n", "sprite", "pair GiB/s", "memcpy GiB/s", "ratio");
        for (const std::string& args : blitOrder_) {
            const auto& by = blitSpeeds_.at(args);
            auto pair = by.find("SpritePair"), copy = by.find("Memcpy");
            if (pair == by.end() || copy == by.end() || copy->second <= 0) continue;
            std::printf("%-18s %13.2f %13.2f %7.2f\n", args.c_str(), pair->second / kGiB,
                        copy->second / kGiB, pair->second / copy->second);
        }
    }

  private:
    struct Row {
        std::string name;
        double frameShare = 0;
        std::string extra; // the other counters
    };

    void Keep(const Run& run) {
        Row row{run.run_name.function_name + (run.run_name.args.empty() ? "" : "/") +
                    run.run_name.args,
                0,
                {}};
        for (const auto& [name, counter] : run.counters) {
            if (name == "frame")
                row.frameShare = counter.value;
            else if (name != "bytes_per_second")
                row.extra += name + " " + Short(counter.value) + "  ";
        }
        rows_.push_back(row);
        auto rate = run.counters.find("bytes_per_second");
        if (rate == run.counters.end()) return;
        if (!blitSpeeds_.count(run.run_name.args)) blitOrder_.push_back(run.run_name.args);
        blitSpeeds_[run.run_name.args][run.run_name.function_name] = rate->second.value;
    }

    static std::string Short(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", v);
        return text;
    }

    std::vector<Row> rows_;
    std::vector<std::string> blitOrder_; // as run, so sizes come out small to large
    std::map<std::string, std::map<std::string, double>> blitSpeeds_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
