// What the game asks of the window frontend, forwarded to the piece that does each job.
#pragma once

#include "core/game.h"
#include "platform/input.h"
#include "platform/stored_settings_file.h"
#include "sound/game_sound.h"
#include "window/comforts.h"
#include "window/debug_controls.h"
#include "window/frame_pacer.h"
#include "window/sdl_display_modes.h"
#include "window/sdl_input.h"
#include "window/sdl_window.h"
#include "window/window_replay.h"

#include <string>

namespace velnor {

class SdlServices : public Services, public PauseSource {
  public:
    SdlServices(SdlWindow& window, SdlInputSource& input, InputState& inputState,
                std::string programFolder, StoredSettingsFile& settings, const Game& game,
                ComfortOptions comforts);

    // Input.
    InputRecord PollInput() override;
    // Sound channels, direct waves and music.
    void SetChannelText(int channel, std::string_view text) override;
    bool ChannelProgramPresent() override;
    void StartChannelProgram(int channel) override;
    void PlayWave(std::string_view file, bool loop) override;
    void PlayMusic(std::string_view file) override;
    void DisableMusic() override;
    void PauseMusic() override;
    // Window, presentation and events.
    bool Present(const Surface& picture) override;
    bool DoEvents() override;
    // Display modes: the monitor's mode is never changed, the window covers the desktop.
    bool ApplyDisplayMode(const Game& g) override;
    void RestoreDisplayMode() override { window_.LeaveFullScreen(); }
    // Pacing.
    void WaitForFrame(int frameSkip) override;
    void CountFrame() override { counter_.Count(); }
    void Sleep(int milliseconds) override;
    // The settings file.
    StoredSettingsBytes ReadSettings() override { return settings_.Read(); }
    void WriteSettings(size_t count, const StoredSettingsEdit& edit) override {
        settings_.Write(count, edit);
    }
    // The developer's keys (F1 to F3) answer from now on.
    void AllowDeveloperKeys() { debug_.Allow(); }
    // The player's pause: the last picture with PAUSED over it, sound held, the window's
    // events read as they come.
    bool WaitWhilePaused() override;

  private:
    // Escape, F4 and the window's close button end the game.
    static bool IsClose(const SDL_Event& e);

    SdlWindow& window_;
    SdlInputSource& input_;
    InputState& inputState_;
    std::string programFolder_;
    StoredSettingsFile& settings_;
    const Game& game_;
    SdlDisplayModes displayModes_;
    FramePacer pacer_;
    FrameCounter counter_;
    DebugControls debug_;
    GameSound sound_;
    Comforts comforts_;
    bool closeWhilePaused_ = false;
    bool eventsFetched_ = false; // by PollInput, since the last DoEvents
    // Whether the window shows the form's own picture, and the form's last mark then.
    bool ownShown_ = false;
    uint64_t shownMark_ = 0;
};

} // namespace velnor
