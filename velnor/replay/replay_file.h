// Replay files: what a run started from, its input pass by pass and what it should give.
#pragma once

#include "game/startup.h"
#include "replay/running_check.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

constexpr int kReplayFormat = 1;

// The version of this program, written into every replay it records.
std::string ProgramVersion();

// The same input for a number of passes in a row.
struct InputRun {
    InputRecord input;
    int64_t passes = 1;
};

// The running digests expected at the end of a pass, and where the game was then.
struct ReplayCheck {
    int64_t pass = 0;
    std::string screen; // ScreenName at that pass
    RunningDigests digests;
};

struct ReplayFile {
    int format = kReplayFormat;
    std::string program = ProgramVersion();
    std::vector<std::string> notes; // comment lines, kept as they are
    LaunchChoices choices;
    // What the machine answered at the start: whether full screen gave the 640×480 game, and
    // whether the sound channel program was there.
    bool display640 = false;
    bool channelProgram = true;
    std::array<uint8_t, 64> settings{}; // config.cfg as read at the load
    std::string stage = "0";            // the stage the run starts on
    std::vector<InputRun> inputs;       // covering exactly `passes` passes
    std::vector<ReplayCheck> checks;    // in pass order
    std::vector<PassTrace> trace;       // one entry per pass from traceFrom to the end, or none
    int64_t traceFrom = 1;
    int64_t passes = 0;

    // The input of pass n (1 up), for one pass after another; no input after the last.
    class InputCursor {
      public:
        explicit InputCursor(const std::vector<InputRun>& runs) : runs_(runs) {}
        InputRecord Next();

      private:
        const std::vector<InputRun>& runs_;
        size_t run_ = 0;
        int64_t used_ = 0;
    };
    // Count more passes with this input (a run of its own, or the last run grown).
    void AddInput(const InputRecord& in, int64_t count = 1);
};

// A day of play at 61 passes a second: the longest replay played unless asked for more.
inline constexpr int64_t kDayOfPasses = 61 * 60 * 60 * 24;
// The most passes a replay may run, and the option that allows more (named when one runs
// longer).
struct PassBound {
    int64_t most = INT64_MAX;
    std::string option;
};

// Whether `text` is a stage id as the game reads it: a number within 32 bits.
bool IsStageId(const std::string& text);

// Reads a replay's text; a line it does not understand, a format it does not know or a file
// cut short is a GameError in one line that names the file (and the line). A replay longer
// than bound.most is refused in one line naming its length, from its end line, before its
// body is read; and the body is refused at the first line that runs past the passes its end
// line says. So what it takes in memory is a small multiple of what it holds (the notes
// within 64 KiB).
ReplayFile ParseReplay(std::string_view text, const std::string& name, const PassBound& bound = {});
std::string FormatReplay(const ReplayFile& r);
// A GameError in one line when the replay was recorded by another version of the program.
void RequireThisVersion(const ReplayFile& r, const std::string& name);

} // namespace velnor
