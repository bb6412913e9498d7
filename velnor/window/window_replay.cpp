// The window game with its replay: the command line's --record and --replay, the game recorded
// as it is played, or a replay watched at normal speed.
#include "window/window_replay.h"

#include "common/errors.h"
#include "core/text_fields.h"
#include "game/main_loop.h"
#include "platform/replay_files.h"
#include "platform/safe_file.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>

namespace velnor {

namespace {

// A file the option names: never an empty name.
const CLI::Validator kFileName(
    [](std::string& text) { return text.empty() ? std::string("needs a file name") : ""; }, "");

// A count of passes: a whole number from 1.
const CLI::Validator kPassCount(
    [](std::string& text) {
        int64_t n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || end != text.data() + text.size() || n < 1)
            return "needs a whole number of passes from 1, not " + QuotedText(text);
        return std::string();
    },
    "");

} // namespace

void AddReplayOptions(CLI::App& options, ReplayOptions& into) {
    CLI::Option* record = options
                              .add_option("--record", into.record,
                                          "keep the game in FILE too (every game is kept in\n"
                                          "~/.local/share/velnor/replays/last.rep)")
                              ->check(kFileName)
                              ->option_text("FILE")
                              ->type_name("FILE");
    options
        .add_option("--replay", into.replay,
                    "watch a recorded game again (F2 pauses, F3 goes on a pass at a time)")
        ->check(kFileName)
        ->option_text("FILE")
        ->type_name("FILE")
        ->excludes(record);
    options
        .add_option("--max-passes", into.maxPasses,
                    "watch a replay longer than a day of play (5270400 passes)")
        ->check(kPassCount)
        ->option_text("N")
        ->type_name("N");
}

WindowReplay::WindowReplay(ReplayOptions options) : options_(std::move(options)) {
    if (Watching()) {
        file_ = ReadReplay(options_.replay, {options_.maxPasses, "--max-passes"});
        RequireThisVersion(file_, options_.replay);
    } else if (!options_.record.empty() && !CanWriteSafely(options_.record)) {
        // Fails before the game starts when the recording could not be written at its end.
        throw GameError("cannot record into " + ShownPath(options_.record) +
                        ": its folder takes no new file, or it is not a plain file");
    }
}

Services& WindowReplay::Attach(Services& window) {
    if (Watching())
        session_ = std::make_unique<ReplaySession>(window, file_, ReplaySession::PlayOptions{});
    else
        session_ = std::make_unique<ReplaySession>(window, file_,
                                                   ReplaySession::RecordOptions{.checkEvery = 61});
    return *session_;
}

void WindowReplay::RunPasses(Game& g, PauseSource& pause) {
    bool reported = false;
    while (session_->RunPasses(g, 1)) {
        const auto& difference = session_->FirstDifference();
        if (difference && !reported) {
            std::cerr << "velnor: " << ShownPath(options_.replay)
                      << " parts ways with this game: " << difference->Describe() << '\n';
            reported = true;
        }
        if (session_->Finished() || pause.WaitWhilePaused()) {
            UnloadGame(g); // the replay is over, or the player closed the paused game
            return;
        }
    }
}

void WindowReplay::Run(Game& g, PauseSource& pause) {
    try {
        if (session_->Begin(g)) RunPasses(g, pause);
    } catch (...) {
        // The game ends with an error: keep what led to it, then let the error through.
        try {
            if (!Watching()) SaveRecording();
        } catch (const std::exception& e) {
            std::cerr << "velnor: " << e.what() << '\n';
        }
        throw;
    }
    if (!Watching()) SaveRecording();
}

void WindowReplay::SaveRecording() {
    session_->AddCheck();
    std::string last = LastReplayPath();
    if (last.empty()) {
        std::cerr << "velnor: the last game is not kept: neither XDG_DATA_HOME nor HOME names a "
                     "folder\n";
    } else {
        try {
            std::filesystem::create_directories(std::filesystem::path(last).parent_path());
            WriteReplay(last, file_);
        } catch (const std::exception& e) {
            std::cerr << "velnor: the last game is not kept: " << e.what() << '\n';
        }
    }
    if (!options_.record.empty()) WriteReplay(options_.record, file_);
}

} // namespace velnor
