// The window game with its replay: the command line's --record and --replay, the game recorded
// as it is played, or a replay watched at normal speed.
#pragma once

#include "replay/replay_file.h"
#include "replay/replay_session.h"

#include <memory>
#include <string>

namespace CLI {
class App;
}

namespace velnor {

struct ReplayOptions {
    std::string record;               // also keep this game in this file
    std::string replay;               // watch this replay instead of playing
    int64_t maxPasses = kDayOfPasses; // a longer replay is refused
};
// The player's pause, which the frame loop keeps between two passes: while it lasts no pass
// runs, so nothing of the game moves and a recording holds the same passes as without it.
class PauseSource {
  public:
    virtual ~PauseSource() = default;
    // Returns at once unless the player has paused the game; else waits until the player goes
    // on (false) or closes the game (true).
    virtual bool WaitWhilePaused() = 0;
};

// Adds --record FILE, --replay FILE and --max-passes N to the program's options, read into `into`.
void AddReplayOptions(CLI::App& options, ReplayOptions& into);

// The window game with its replay: the last game is always kept in last.rep (and in the
// --record file), or a replay is watched at normal speed with the window's own keys.
class WindowReplay {
  public:
    // Reads the replay to watch before any window opens: a replay that cannot be played is a
    // GameError in one line.
    explicit WindowReplay(ReplayOptions options);
    bool Watching() const { return !options_.replay.empty(); }
    // The launch choices of the replay being watched.
    const LaunchChoices& Choices() const { return file_.choices; }
    // The services the game gets: the window's, with the replay between.
    Services& Attach(Services& window);
    // The frame loop, with the player's pause between passes. A watched replay ends the game
    // after its last pass; a recording is written when the game ends, also when it ends with
    // an error.
    void Run(Game& g, PauseSource& pause);

  private:
    void RunPasses(Game& g, PauseSource& pause);
    // last.rep (a failure is only reported), then the --record file (a failure is an error).
    void SaveRecording();

    ReplayOptions options_;
    ReplayFile file_;
    std::unique_ptr<ReplaySession> session_;
};

} // namespace velnor
