// Throughput of the velnor-sim program itself, with and without drawing: on the stored replay of
// stage-1 play, and on a play with deaths (bench/replays/deaths.txt: the ship weaving with the
// rapid button held as in that replay, the shot button alone once in 32 passes so that the
// screens move on; it dies, leaves the game over for the title and starts again through the
// selection, six times in its 12,000 passes).
#include "bench_game.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using namespace velnor::bench;

extern char** environ;

namespace {

// Passes of a run: without drawing a pass costs so little that a short run would be lost in the
// start-up's own ups and downs. The play with deaths is played whole.
constexpr long kPasses = 6000, kPassesWithoutDrawing = 60000, kPassesWithDeaths = 12000;

std::string DeathsPath() {
    return VELNOR_BENCH_DIR "/replays/deaths.txt";
}

// Processor seconds (user and system) of one run of velnor-sim; nothing when it failed.
std::optional<double> SimSeconds(const std::string& input, long passes, int scale, bool draw) {
    std::vector<std::string> args = {
        VELNOR_SIM, "--stage", "1",       "--passes",           std::to_string(passes),
        "--input",  input,     "--scale", std::to_string(scale)};
    if (!draw) args.push_back("--no-draw");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, VELNOR_SIM, &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Time per pass: a long run less a one-pass run, so the start-up is left out. The processor
// time of the child is counted, which a loaded machine disturbs less than the clock.
void Sim(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    const bool deaths = state.range(2) != 0;
    const std::string input = deaths ? DeathsPath() : ReplayPath();
    const long passes = deaths ? kPassesWithDeaths : draw ? kPasses : kPassesWithoutDrawing;
    for (auto _ : state) {
        auto start = SimSeconds(input, 1, scale, draw);
        auto run = SimSeconds(input, passes, scale, draw);
        if (!start || !run) {
            state.SkipWithError(draw ? "velnor-sim failed" : "velnor-sim cannot run --no-draw");
            return;
        }
        state.SetIterationTime((*run - *start) / static_cast<double>(passes - 1));
    }
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ReportFrameShare(state, 1);
}
BENCHMARK(Sim)
    ->ArgNames({"scale", "draw", "deaths"})
    ->Args({1, 1, 0})
    ->Args({2, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 1})
    ->Args({1, 0, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

} // namespace
