// The launcher's choices and the rules that keep them consistent, with no toolkit: the dialog
// shows this model, tests drive it directly.
#pragma once

#include "core/game.h"
#include "game/startup.h"
#include "platform/stored_settings_file.h"

#include <array>
#include <cstdint>

namespace velnor {

// The options of the screen-mode group and the game-size group, in the dialog's order.
enum LauncherMode { kFullScreen320 = 0, kFullScreen640 = 1, kWindowMode = 2, kModeCount = 3 };
enum LauncherSize { kSize320 = 0, kSize640 = 1, kSizeCount = 2 };
// The six check boxes: four performance options, then the two sound options.
enum LauncherCheck {
    kNoEffectPicturesBox = 0,
    kNoRealtimeEffectsBox,
    kSimpleMultiplierBox,
    kFrameSkipBox,
    kNoBgmBox,
    kNoSeBox,
    kCheckCount
};

class LauncherModel {
  public:
    // Selects the options the two bytes stand for through the click rules, so any bytes give
    // a consistent choice (full screen 320×240 always goes with the 320×240 game).
    void Load(uint8_t byte0, uint8_t byte1);
    // Bytes 0 and 1 as they are stored for the next launch.
    std::array<uint8_t, 2> Bytes() const;

    // A click on an option: selects it, then keeps the two groups consistent.
    void ClickMode(int index);
    void ClickSize(int index);
    void SetChecked(int box, bool on) { checks_.at(static_cast<size_t>(box)) = on; }

    int Mode() const { return mode_; }
    int Size() const { return size_; }
    bool Checked(int box) const { return checks_.at(static_cast<size_t>(box)); }

    // What START hands to the game: ScreenMode, GameScreenSize, FrameSkip and the switches.
    LaunchChoices Choices() const;

  private:
    int mode_ = kFullScreen320;
    int size_ = kSize320;
    std::array<bool, kCheckCount> checks_{};
};

// The launcher's open: bytes 0 and 1 from the settings file, through the click rules.
LauncherModel LoadLauncher(StoredSettingsFile& settings);
// Writes bytes 0 and 1 of the model into the settings file, nothing else of it.
void SaveLauncherSettings(const LauncherModel& model, StoredSettingsFile& settings);

} // namespace velnor
