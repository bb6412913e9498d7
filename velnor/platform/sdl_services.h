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
                std::string programFolder);

    InputRecord PollInput() override;
    void SetChannelText(int channel, std::string_view text) override;
    bool ChannelProgramPresent() override;
    void StartChannelProgram(int channel) override;
    void PlayWave(std::string_view file, bool loop) override;
    void PlayMusic(std::string_view file) override;
    void DisableMusic() override;
    void PauseMusic() override;
    void Present(const Surface& picture) override { window_.Present(picture); }
    bool DoEvents() override;
    void WaitForFrame(int frameSkip) override;
    void CountFrame() override;
    // The window never changes the display mode, so there is nothing to restore.
    void RestoreDisplayMode() override {}
    void Sleep(int milliseconds) override;

  private:
    SdlWindow& window_;
    SdlInputSource& input_;
    const InputState& inputState_;
    std::string programFolder_;
    uint64_t lastFrameTime_ = 0; // counter reading when the last frame was due
    std::time_t lastSecond_ = 0;
    int fpsCount_ = 0;
};

} // namespace velnor
