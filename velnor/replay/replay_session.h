// A run of the game under a replay: recording what the player did, or playing a replay back
// and comparing every pass with what it recorded. It stands between the game and the real
// services (window or headless), passing every request on.
#pragma once

#include "core/game.h"
#include "game/startup.h"
#include "replay/replay_file.h"
#include "replay/running_check.h"

#include <optional>

namespace velnor {

class ReplaySession : public Services {
  public:
    // Played without either, the run folds nothing: a plain run of the replay's input.
    struct PlayOptions {
        bool compare = true;     // compare each pass with the file's trace and checks
        bool keepActual = false; // keep this run's checks and trace, to write them back
    };
    struct RecordOptions {
        int64_t checkEvery = 0; // a check every so many passes (0: only those asked for)
        bool trace = false;     // keep a trace entry for every pass (see StartTrace)
    };
    // Plays `file` back: the input and the machine's answers come from it.
    ReplaySession(Services& inner, const ReplayFile& file, PlayOptions options);
    // Records into `file`: the input comes from inner and is kept with the run's start.
    ReplaySession(Services& inner, ReplayFile& file, RecordOptions options);

    // Playback: the recorded launch choices, to load the game with.
    LaunchChoices PlayedChoices() const { return played_->choices; }
    // After the load: the stage to start on (played back, or recorded with the settings and
    // the choices as loaded), then the main loop's activation; false when the game ended
    // during it.
    bool Begin(Game& g);
    // Runs passes until `count` have run, the replay has no more input, or the game ended
    // (false then). Each whole pass goes through EndPass.
    bool RunPasses(Game& g, int64_t count);
    // After a pass: folds it into the running check, then compares or records it.
    void EndPass(const Game& g);
    // Recording: a check at the last pass that ended.
    void AddCheck();
    // Recording: a trace entry for every pass from the next one on.
    void StartTrace();

    int64_t Passes() const { return passes_; }
    bool Finished() const { return playing_ && passes_ >= played_->passes; }
    const std::optional<Difference>& FirstDifference() const { return difference_; }
    const RunningCheck& Check() const { return check_; }
    // Playback with keepActual: the file as this run would record it.
    ReplayFile Rerecorded() const;

    InputRecord PollInput() override;
    void SetChannelText(int channel, std::string_view text) override;
    bool ChannelProgramPresent() override;
    void StartChannelProgram(int channel) override;
    void PlayWave(std::string_view file, bool loop) override;
    void PlayMusic(std::string_view file) override;
    void DisableMusic() override;
    void PauseMusic() override;
    bool Present(const Surface& picture) override;
    bool DoEvents() override { return inner_.DoEvents(); }
    void WaitForFrame(int frameSkip) override { inner_.WaitForFrame(frameSkip); }
    void CountFrame() override { inner_.CountFrame(); }
    bool ApplyDisplayMode(const Game& g) override;
    void RestoreDisplayMode() override { inner_.RestoreDisplayMode(); }
    void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }
    // Playback reads the recorded settings and saves nothing.
    StoredSettingsBytes ReadSettings() override;
    void WriteSettings(size_t count, const StoredSettingsEdit& edit) override;

  private:
    void ComparePass(const Game& g, const PassTrace& trace);

    Services& inner_;
    const bool playing_;
    const bool folding_; // the running check is wanted: recording, comparing or re-recording
    const ReplayFile* played_ = nullptr; // playback
    ReplayFile* recorded_ = nullptr;     // recording
    PlayOptions play_;
    RecordOptions record_;
    ReplayFile::InputCursor cursor_;
    RunningCheck check_;
    int64_t passes_ = 0;
    size_t nextCheck_ = 0;
    int64_t lastMatch_ = 0;  // playback: the last check that matched
    std::string lastScreen_; // recording: ScreenName at the end of the last pass
    std::optional<Difference> difference_;
    std::vector<ReplayCheck> actualChecks_;
    std::vector<PassTrace> actualTrace_;
};

} // namespace velnor
