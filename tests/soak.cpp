// velnor-soak: seeded random play through every screen for a set time (make soak runs it for an
// hour under the sanitizers), with the heap in use and the resident memory every minute. Ends
// with status 1 when the heap at the start of a game grew after the first minute, or when
// play missed a screen.
#include "common/errors.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "platform/data_files.h"
#include "platform/program_main.h"
#include "platform/start_game.h"
#include "platform/stored_settings_file.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; g++ ships the runtime without this header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace velnor;

namespace {

// Heap in use by the program (the sanitizer's count when it runs, else malloc's).
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

size_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
    return 0;
}

struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// Input that wanders: each choice is held for a few passes, so that the ship crosses the
// screen and charges its weapon; on the title, briefly, so that the menus move on. The
// settings file is kept from one game to the next.
class SoakServices : public HeadlessServicesOnDisk {
  public:
    SoakServices(const Game& g, Lcg& rng, const std::string& settings)
        : HeadlessServicesOnDisk(g, settings), game_(g), rng_(rng) {
        soundSink = [](const std::string&) {};
    }
    InputRecord PollInput() override {
        if (hold_-- <= 0) {
            const uint32_t v = rng_.Next();
            held_ = {static_cast<int16_t>(static_cast<int>(v % 3) - 1),
                     static_cast<int16_t>(static_cast<int>(v / 3 % 3) - 1),
                     static_cast<int32_t>(v / 9 % 16)};
            hold_ = static_cast<int>(v / 144 % (game_.play.StageId == "0" ? 8 : 40));
        }
        return held_;
    }

  private:
    const Game& game_;
    Lcg& rng_;
    InputRecord held_;
    int hold_ = 0;
};

struct Totals {
    int64_t passes = 0;
    int games = 0;
    std::map<std::string, int64_t> passesOnStage;
    bool pastFirstMinute = false;
    // Heap just after the start-up, per screen size (its sheets differ fourfold): the first
    // after the first minute, and the most of any later start.
    std::map<int, size_t> firstStartHeap, mostStartHeap;
};

double MiB(size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

// One game from the start-up to the menu's EXIT, or until the time is up.
void PlayOneGame(Lcg& rng, const std::string& data, const std::string& settings, Totals& t,
                 const std::function<bool()>& timeUp) {
    auto owned = std::make_unique<Game>();
    Game& g = *owned;
    SoakServices services(g, rng, settings);
    g.services = &services;
    const uint32_t v = rng.Next();
    const LaunchChoices choices{.GameScreenSize = 1 + static_cast<int>(v & 1),
                                .FrameSkip = 1 + static_cast<int>((v >> 1) & 1),
                                .NoEffectPictures = (v & 4) != 0,
                                .NoRealtimeEffects = (v & 8) != 0,
                                .SimpleMultiplier = (v & 16) != 0};
    auto font = StartGame(g, choices, {.data = data});
    ++t.games;
    if (t.pastFirstMinute) {
        const size_t heap = HeapInUse();
        t.firstStartHeap.try_emplace(g.play.Scale, heap);
        t.mostStartHeap[g.play.Scale] = std::max(t.mostStartHeap[g.play.Scale], heap);
    }
    if (ActivateMainLoop(g) == PassResult::Ended) return;
    while (!timeUp() && RunPass(g) == PassResult::GoOn) {
        ++t.passes;
        ++t.passesOnStage[g.play.StageId];
    }
}

int Soak(int argc, char** argv) {
    int64_t seconds = 3600;
    uint32_t seed = 1;
    std::string data = VELNOR_DATA_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], value = argv[i + 1];
        if (a == "--seconds")
            seconds = std::stoll(value);
        else if (a == "--seed")
            seed = static_cast<uint32_t>(std::stoul(value));
        else if (a == "--data")
            data = value;
        else
            throw GameError("usage: velnor-soak [--seconds N] [--seed N] [--data DIR]");
    }
    const std::string settings = (std::filesystem::temp_directory_path() /
                                  ("velnor-soak-" + std::to_string(::getpid()) + ".cfg"))
                                     .string();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    Lcg rng{seed};
    Totals t;
    int minute = 0;
    auto timeUp = [&] {
        if (t.passes % 1024 != 0) return false;
        const double now = elapsed();
        if (now >= (minute + 1) * 60.0) {
            ++minute;
            t.pastFirstMinute = true;
            const size_t heap = HeapInUse();
            std::printf("minute %d: %lld passes, %d games, heap %.1f MiB, resident %.1f MiB\n",
                        minute, static_cast<long long>(t.passes), t.games, MiB(heap),
                        MiB(ResidentBytes()));
            std::fflush(stdout);
        }
        return now >= static_cast<double>(seconds);
    };
    while (!timeUp()) PlayOneGame(rng, data, settings, t, timeUp);
    std::filesystem::remove(settings);

    std::printf("soak: %lld passes in %.0f s (%.0f a second), %d games, seed %u\n",
                static_cast<long long>(t.passes), elapsed(), t.passes / elapsed(), t.games, seed);
    for (const auto& [stage, passes] : t.passesOnStage)
        std::printf("  stage %s: %lld passes\n", stage.c_str(), static_cast<long long>(passes));
    bool grew = false;
    for (const auto& [scale, first] : t.firstStartHeap) {
        const double growth = MiB(t.mostStartHeap[scale]) - MiB(first);
        std::printf("heap at the start of a game at scale %d: %.1f MiB after the first minute, "
                    "at most %.1f MiB later (%+.1f MiB)\n",
                    scale, MiB(first), MiB(t.mostStartHeap[scale]), growth);
        grew = grew || growth > 4;
    }
    if (grew) {
        std::printf("the heap grew after the first minute\n");
        return 1;
    }
    if (t.passesOnStage.size() < 3) {
        std::printf("random play did not reach every screen\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram("velnor-soak", [&] { return Soak(argc, argv); });
}
