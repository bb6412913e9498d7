// config.cfg: launcher choices, button assignment, difficulty, record name and best score.
#include "core/settings_file.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace velnor {

namespace {

// Bomb masks 1 and 2 and rapid masks 1 and 4 trade places in the file, so that a byte 2 of 0
// gives the default assignment.
int32_t SwapBomb(int32_t m) {
    return m == 1 ? 2 : (m == 2 ? 1 : m);
}
int32_t SwapRapid(int32_t m) {
    return m == 1 ? 4 : (m == 4 ? 1 : m);
}

int Log2(int32_t mask) {
    int n = std::countr_zero(static_cast<uint32_t>(mask));
    return n > 3 ? 0 : n;
}

// At most `limit` bytes of a regular file; anything else (missing, a pipe, a device) reads as
// empty, so a strange config.cfg can neither block the game nor fill its memory.
std::vector<uint8_t> ReadBytes(const std::string& path, size_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(limit);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

constexpr size_t kSettingsSize = 64;
constexpr size_t kCopyLimit = 1 << 20; // what moves to the fallback file, extra bytes included

// Only a plain file, or none yet, can hold the settings: a folder, pipe or device cannot.
bool RegularOrMissing(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    return status.type() == std::filesystem::file_type::regular ||
           status.type() == std::filesystem::file_type::not_found;
}

// Writes bytes at the start of the file in place: never shorter than before, nothing beyond
// the written bytes touched. Creates the file when it is missing.
bool WriteInPlace(const std::string& path, const uint8_t* bytes, size_t count) {
    if (path.empty() || !RegularOrMissing(path)) return false;
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!f.is_open()) {
        std::ofstream create(path, std::ios::binary | std::ios::app);
        if (!create.is_open()) return false;
        create.close();
        f.open(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!f.is_open()) return false;
    }
    f.seekp(0);
    f.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    f.flush();
    return f.good();
}

bool Writable(const std::string& path) {
    if (!RegularOrMissing(path)) return false;
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (f.is_open()) return true;
    if (std::filesystem::exists(path)) return false;
    std::ofstream create(path, std::ios::binary | std::ios::app);
    return create.is_open();
}

// When the program folder cannot be written, the settings move to the fallback file, which
// starts as a copy of what could be read; failing that they stay in memory. Once chosen, the
// choice stands: a second call changes nothing and says nothing.
void ChooseSettingsFile(Game& g) {
    if (g.settingsPath.empty() || Writable(g.settingsPath)) return;
    std::string from = g.settingsPath;
    std::string to = g.settingsFallbackPath;
    std::error_code ec;
    if (!to.empty() && !std::filesystem::exists(to, ec)) {
        std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
        std::vector<uint8_t> old = ReadBytes(from, kCopyLimit);
        if (!WriteInPlace(to, old.data(), old.size())) to.clear();
    } else if (!to.empty() && !Writable(to)) {
        to.clear();
    }
    if (to.empty())
        std::fprintf(stderr, "velnor: cannot write %s; settings are kept for this run only\n",
                     from.c_str());
    else
        std::fprintf(stderr, "velnor: cannot write %s; settings are saved in %s\n", from.c_str(),
                     to.c_str());
    if (to.empty()) {
        // Read the old file all the same, then keep everything in memory.
        std::vector<uint8_t> old = ReadBytes(from, kSettingsSize);
        g.settingsPath.clear();
        for (size_t i = 0; i < g.SettingsBytes.size(); ++i)
            g.SettingsBytes[i] = i < old.size() ? old[i] : 0;
        return;
    }
    g.settingsPath = to;
}

} // namespace

void LoadSettings(Game& g) {
    ChooseSettingsFile(g);
    if (!g.settingsPath.empty()) {
        std::vector<uint8_t> bytes = ReadBytes(g.settingsPath, kSettingsSize);
        for (size_t i = 0; i < g.SettingsBytes.size(); ++i)
            g.SettingsBytes[i] = i < bytes.size() ? bytes[i] : 0;
    }
    const auto& b = g.SettingsBytes;
    g.ShotButton = 1 << (b[2] & 3);
    g.BombButton = SwapBomb(1 << ((b[2] & 12) / 4));
    g.RapidButton = SwapRapid(1 << ((b[2] & 48) / 16));
    g.Difficulty = (b[2] & 64) ? "HARD" : "NORMAL";
    g.RecordName =
        std::string{static_cast<char>(b[7]), static_cast<char>(b[8]), static_cast<char>(b[9])};
    // A best score with the top bit set cannot be held; it reads as 0.
    g.HiScore = b[13] >= 128 ? 0 : b[10] | (b[11] << 8) | (b[12] << 16) | (b[13] << 24);
}

void ReadLauncherBytes(Game& g) {
    ChooseSettingsFile(g);
    if (g.settingsPath.empty()) return; // already read into memory
    std::vector<uint8_t> bytes = ReadBytes(g.settingsPath, 2);
    for (size_t i = 0; i < 2; ++i) g.SettingsBytes[i] = i < bytes.size() ? bytes[i] : 0;
}

void WriteLauncherBytes(Game& g) {
    ChooseSettingsFile(g);
    if (!g.settingsPath.empty() && !WriteInPlace(g.settingsPath, g.SettingsBytes.data(), 2))
        std::fprintf(stderr, "velnor: cannot write %s\n", g.settingsPath.c_str());
}

void SaveSettings(Game& g) {
    auto& b = g.SettingsBytes;
    b[2] = static_cast<uint8_t>(Log2(g.ShotButton) + 4 * Log2(SwapBomb(g.BombButton)) +
                                16 * Log2(SwapRapid(g.RapidButton)) +
                                (g.Difficulty == "NORMAL" ? 0 : 64));
    for (size_t i = 0; i < 3; ++i)
        b[7 + i] = i < g.RecordName.size() ? static_cast<uint8_t>(g.RecordName[i]) : 0;
    uint32_t hi = static_cast<uint32_t>(g.HiScore);
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(10 + i)] = static_cast<uint8_t>(hi >> (8 * i));
    if (!g.settingsPath.empty() && !WriteInPlace(g.settingsPath, b.data(), 15))
        std::fprintf(stderr, "velnor: cannot write %s\n", g.settingsPath.c_str());
}

} // namespace velnor
