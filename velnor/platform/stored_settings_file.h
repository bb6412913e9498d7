// Where config.cfg lives on disk, and its bytes read and saved there.
#pragma once

#include "core/game.h"
#include "game/headless.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velnor {

// The settings file beside the program; in the fallback place when the program's folder
// cannot take it; in memory alone when neither can. The first read or save makes that choice
// for the run, and says it in one line when it is not the first place.
class StoredSettingsFile {
  public:
    // An empty path keeps the settings in memory from the start; an empty fallback has none.
    StoredSettingsFile(std::string path, std::string fallback);

    // The 64 bytes as stored now; missing bytes are 0.
    StoredSettingsBytes Read();
    // Saves the first `count` bytes of what `edit` makes of the stored bytes, under a lock on
    // the file, so that two games saving at once each build on the other's save. Every later
    // byte stays as stored. A save that fails says so in one line and the game goes on.
    void Write(size_t count, const StoredSettingsEdit& edit);
    // Saves the launcher's bytes 0 and 1, which every later save of the run keeps: the game's
    // own saves carry the bytes read at its start, and a screen mode chosen since (F11) stays.
    void WriteLauncherBytes(std::array<uint8_t, 2> bytes);

    // The file the settings are read from and saved to; empty while they are kept in memory.
    const std::string& Path();

  private:
    void Choose();
    void KeepInMemory(const std::string& unwritable);

    std::string path_, fallback_;
    bool chosen_ = false;
    StoredSettingsBytes memory_{};
    std::optional<std::array<uint8_t, 2>> launcherBytes_;
};

// Headless services whose settings file is on disk, kept as the game keeps its own:
// velnor-sim's --config, and the tests of the file.
class HeadlessServicesOnDisk : public HeadlessServices {
  public:
    HeadlessServicesOnDisk(const Game& g, std::string path, std::string fallback = "")
        : HeadlessServices(g), store(std::move(path), std::move(fallback)) {}
    StoredSettingsBytes ReadSettings() override { return store.Read(); }
    void WriteSettings(size_t count, const StoredSettingsEdit& edit) override {
        store.Write(count, edit);
    }

    StoredSettingsFile store;
};

} // namespace velnor
