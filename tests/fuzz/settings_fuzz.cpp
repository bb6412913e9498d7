// Fuzz target: config.cfg of any content, loaded, changed and saved. Bytes 15 and beyond stay
// as they were, the file is never shortened, and what was saved loads back the same, but for a
// higher best score already stored, which stays with its record name.
#include "core/game.h"
#include "core/settings_file.h"
#include "platform/stored_settings_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace velnor;

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "settings round trip: %s\n", what);
    std::abort();
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One file per fuzzing process, removed when it ends.
const std::string& FilePath() {
    static const struct File {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("velnor-fuzz-settings-" + std::to_string(::getpid())))
                               .string();
        ~File() { std::remove(path.c_str()); }
    } file;
    return file.path;
}

// What a run may change before the save: the buttons, the difficulty, the record name and
// the best score, taken from the last 12 bytes of the input.
struct Changes {
    int32_t shot, bomb, rapid, hiScore;
    std::string difficulty, recordName;
};

Changes ChangesFrom(const uint8_t* d) {
    auto mask = [](uint8_t b) { return int32_t{1} << (b & 3); };
    static const char* const kDifficulty[] = {"NORMAL", "HARD", "normal", ""};
    return {mask(d[0]), mask(d[1]), mask(d[2]),
            // A best score is never negative in play (it only rises from 1).
            static_cast<int32_t>(d[3] | d[4] << 8 | d[5] << 16 | (d[6] & 0x7F) << 24),
            kDifficulty[d[7] & 3], std::string(reinterpret_cast<const char*>(d + 8), d[11] % 5)};
}

// One game for every run (building a Game costs far more than a load and a save), its
// settings in the file; every run starts it from a state a load must overwrite.
Game& Fresh() {
    static const std::unique_ptr<Game> g = std::make_unique<Game>();
    static HeadlessServicesOnDisk services(*g, FilePath());
    g->services = &services;
    g->stored.SettingsBytes.fill(0xEE);
    g->stored.ShotButton = g->stored.BombButton = g->stored.RapidButton = -1;
    g->stored.Difficulty = g->stored.RecordName = "?";
    g->stored.HiScore = -1;
    return *g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12 || size > 4096) return 0;
    const std::string before(reinterpret_cast<const char*>(data), size - 12);
    const Changes c = ChangesFrom(data + size - 12);
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << before;

    Game& g = Fresh();
    LoadSettings(g);
    if (g.stored.HiScore < 0) Finding("a negative best score was read");
    // A higher best score already stored stays, with its record name.
    const bool storedStays = g.stored.HiScore > c.hiScore;
    const int32_t best = storedStays ? g.stored.HiScore : c.hiScore;
    std::string name = storedStays ? g.stored.RecordName : c.recordName.substr(0, 3);
    name.resize(3, '\0');
    g.stored.ShotButton = c.shot, g.stored.BombButton = c.bomb, g.stored.RapidButton = c.rapid;
    g.stored.HiScore = c.hiScore, g.stored.Difficulty = c.difficulty,
    g.stored.RecordName = c.recordName;
    SaveSettings(g);

    const std::string after = Slurp(FilePath());
    if (after.size() < before.size() || after.size() < 15) Finding("the file was shortened");
    if (after.compare(15, std::string::npos, before, std::min<size_t>(15, before.size())) != 0)
        Finding("bytes beyond 14 changed");
    for (size_t i : {0, 1, 3, 4, 5, 6, 14})
        if (after[i] != (i < before.size() ? before[i] : '\0')) Finding("a kept byte changed");

    Game& again = Fresh();
    LoadSettings(again);
    if (again.stored.ShotButton != c.shot || again.stored.BombButton != c.bomb ||
        again.stored.RapidButton != c.rapid)
        Finding("the buttons did not load back");
    if (again.stored.Difficulty != (c.difficulty == "NORMAL" ? "NORMAL" : "HARD"))
        Finding("the difficulty did not load back");
    if (again.stored.HiScore != best) Finding("the best score did not load back");
    if (again.stored.RecordName != name) Finding("the record name did not load back");
    SaveSettings(again);
    if (Slurp(FilePath()) != after) Finding("saving what was loaded changed the file");
    return 0;
}
