// config.cfg: launcher choices, button assignment, difficulty, record name and best score.
#include "core/settings_file.h"

#include <algorithm>
#include <bit>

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

// A best score with the top bit set cannot be held; it reads as 0.
int32_t StoredBest(const StoredSettingsBytes& b) {
    return b[13] >= 128 ? 0 : b[10] | (b[11] << 8) | (b[12] << 16) | (b[13] << 24);
}

// This game's bytes, but for a higher best score stored by another game meanwhile, which
// stays with its record name (bytes 7..13).
StoredSettingsBytes KeepHigherBest(const StoredSettingsBytes& mine,
                                   const StoredSettingsBytes& stored) {
    StoredSettingsBytes out = mine;
    if (StoredBest(stored) > StoredBest(mine))
        std::copy(stored.begin() + 7, stored.begin() + 14, out.begin() + 7);
    return out;
}

} // namespace

void LoadSettings(Game& g) {
    g.stored.SettingsBytes = g.services->ReadSettings();
    const auto& b = g.stored.SettingsBytes;
    g.stored.ShotButton = 1 << (b[2] & 3);
    g.stored.BombButton = SwapBomb(1 << ((b[2] & 12) / 4));
    g.stored.RapidButton = SwapRapid(1 << ((b[2] & 48) / 16));
    g.stored.Difficulty = (b[2] & 64) ? "HARD" : "NORMAL";
    g.stored.RecordName =
        std::string{static_cast<char>(b[7]), static_cast<char>(b[8]), static_cast<char>(b[9])};
    g.stored.HiScore = StoredBest(b);
}

void SaveSettings(Game& g) {
    auto& b = g.stored.SettingsBytes;
    b[2] = static_cast<uint8_t>(
        Log2(g.stored.ShotButton) + 4 * Log2(SwapBomb(g.stored.BombButton)) +
        16 * Log2(SwapRapid(g.stored.RapidButton)) + (g.stored.Difficulty == "NORMAL" ? 0 : 64));
    for (size_t i = 0; i < 3; ++i)
        b[7 + i] =
            i < g.stored.RecordName.size() ? static_cast<uint8_t>(g.stored.RecordName[i]) : 0;
    uint32_t hi = static_cast<uint32_t>(g.stored.HiScore);
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(10 + i)] = static_cast<uint8_t>(hi >> (8 * i));
    g.services->WriteSettings(15, [&g](const StoredSettingsBytes& stored) {
        return KeepHigherBest(g.stored.SettingsBytes, stored);
    });
}

} // namespace velnor
