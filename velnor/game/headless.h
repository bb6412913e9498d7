// Services without a window, sound device or clock: inputs come from a list, every sound
// and music request is recorded, the settings file is held in memory. Used by velnor-sim and the
// tests.
#pragma once

#include "core/game.h"

#include <functional>
#include <string>
#include <vector>

namespace velnor {

class HeadlessServices : public Services {
  public:
    std::vector<InputRecord> inputs;   // one per pass, from pass 1; missing passes: no input
    std::vector<std::string> soundLog; // "<pass> <request>" per channel change, wave, music
    // When set, each line of the sound log goes here instead of into soundLog, so that a long
    // run need not keep its log in memory.
    std::function<void(const std::string&)> soundSink;
    Surface lastFrame;     // the last presented picture
    bool logSound = true;  // off: no sound log at all
    bool keepFrame = true; // off: lastFrame stays empty
    bool channelProgramPresent = true;
    bool closeRequested = false; // the next DoEvents reports a close
    int presented = 0;
    StoredSettingsBytes settings{}; // the settings file as stored

    explicit HeadlessServices(const Game& g) : game_(g) {}

    InputRecord PollInput() override;
    void SetChannelText(int channel, std::string_view text) override;
    bool ChannelProgramPresent() override { return channelProgramPresent; }
    void StartChannelProgram(int channel) override;
    void PlayWave(std::string_view file, bool loop) override;
    void PlayMusic(std::string_view file) override;
    void DisableMusic() override;
    void PauseMusic() override;
    bool Present(const Surface& picture) override;
    bool DoEvents() override { return closeRequested; }
    void WaitForFrame(int) override {}
    void CountFrame() override {}
    // A desktop that shows every display mode.
    bool ApplyDisplayMode(const Game& g) override {
        return g.Choices().ScreenMode == 2 && g.Choices().GameScreenSize == 2;
    }
    void RestoreDisplayMode() override {}
    void Sleep(int) override {}
    StoredSettingsBytes ReadSettings() override { return settings; }
    void WriteSettings(size_t count, const StoredSettingsEdit& edit) override;

  private:
    void Log(const std::string& what);
    const Game& game_;
};

} // namespace velnor
