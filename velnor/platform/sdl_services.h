// What the core asks of the game window: input, presenting, pacing, events and the caption.
#pragma once

#include "../core/game.h"
#include "input.h"
#include "sdl_input.h"
#include "sdl_window.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace velnor {

class SdlServices : public Services {
  public:
    SdlServices(SdlWindow& window, SdlInputSource& input, const InputState& inputState,
                std::string programFolder, const Game& game);

    InputRecord PollInput() override;
    void SetChannelText(int channel, std::string_view text) override;
    bool ChannelProgramPresent() override;
    void StartChannelProgram(int channel) override;
    void PlayWave(std::string_view file, bool loop) override;
    void PlayMusic(std::string_view file) override;
    void DisableMusic() override;
    void PauseMusic() override;
    void Present(const Surface& picture) override;
    bool DoEvents() override;
    void WaitForFrame(int frameSkip) override;
    void CountFrame() override;
    // The window never changes the display mode, so there is nothing to restore.
    void RestoreDisplayMode() override {}
    void Sleep(int milliseconds) override;

  private:
    // Developer keys: F1 overlay, F2 pause, F3 one pass while paused. Returns true on a close.
    bool DebugKey(SDL_Keycode key);
    void WaitWhilePaused();

    SdlWindow& window_;
    SdlInputSource& input_;
    const InputState& inputState_;
    std::string programFolder_;
    uint64_t lastFrameTime_ = 0; // counter reading when the last frame was due
    std::time_t lastSecond_ = 0;
    int fpsCount_ = 0;
    const Game& game_; // read by the developer's overlay only
    Surface overlaid_; // the picture with the overlay drawn over it
    bool overlay_ = false;
    bool paused_ = false;
    bool step_ = false;
    bool closeWhilePaused_ = false;
};

} // namespace velnor
