// velnor-sim: runs passes of the real main loop with no window, no sound and no waiting.
#include "common/errors.h"
#include "core/numbers.h"
#include "core/text_fields.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "platform/data_files.h"
#include "platform/png_file.h"
#include "platform/program_main.h"
#include "platform/replay_files.h"
#include "platform/safe_file.h"
#include "platform/start_game.h"
#include "platform/stored_settings_file.h"
#include "replay/replay_session.h"
#include "replay/state_dump.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace velnor;

namespace {

const char* kSynopsis =
    "velnor-sim [--stage ID] [--passes N] [--input FILE] [--config FILE]\n"
    "                  [--script ID=FILE]...\n"
    "                  [--scale 1|2] [--frameskip 1|2] [--set NAME=VALUE]...\n"
    "                  [--dump-json FILE] [--png FILE] [--sound-log FILE] [--data DIR]\n"
    "                  [--no-draw]\n"
    "       velnor-sim --replay FILE [--check] [--passes N] [--frames DIR [--every N]]\n"
    "                  [--dump-json FILE] [--png FILE] [--sound-log FILE] [--data DIR]\n"
    "                  [--max-passes N]\n"
    "       velnor-sim --check FILE [--data DIR] [--max-passes N]\n"
    "       velnor-sim --regolden FILE... [--data DIR] [--max-passes N]\n";
const char* kDescription =
    "A replay longer than a day of play (5270400 passes) is refused unless --max-passes\n"
    "allows it.";

struct Options {
    std::string stage = "0";
    long passes = 1;
    bool passesGiven = false;
    std::string input, config, dumpJson, png, soundLog, data;
    std::vector<std::pair<int, std::string>> scripts;
    std::vector<std::pair<std::string, std::string>> sets;
    int scale = 1, frameSkip = 1;
    bool draw = true;
    // Replays.
    std::string replay, frames;
    bool check = false;
    long every = 1;
    long maxPasses = kDayOfPasses;
    std::vector<std::string> regolden;
    // The first option given that a replay sets itself, if any.
    std::string startOption;
};

// A whole number within lo..hi, as the game reads numbers ("1e3" is 1000), checked against
// the range before it is converted: no text can overflow the conversion. It leaves the
// number in its plain form for the conversion to read.
CLI::Validator WholeNumber(long lo, long hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) {
            auto v = ParseNumber(text);
            if (!v || !(*v >= static_cast<double>(lo) && *v <= static_cast<double>(hi)) ||
                *v != std::floor(*v))
                return "needs a whole number from " + std::to_string(lo) + " to " +
                       std::to_string(hi) + ", not " + QuotedText(text);
            text = std::to_string(static_cast<long>(*v));
            return std::string();
        },
        "");
}

// A stage id as the game reads it (a number within 32 bits), kept as written.
const CLI::Validator kStageId(
    [](std::string& text) {
        return IsStageId(text) ? std::string() : "needs a stage number, not " + QuotedText(text);
    },
    "");

std::pair<std::string, std::string> NameValue(const std::string& s) {
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0)
        throw CLI::ValidationError("needs NAME=VALUE, not " + QuotedText(s));
    return {s.substr(0, eq), s.substr(eq + 1)};
}

// Each given NAME=VALUE of an option, with the option's name on a bad one.
template <typename Take> CLI::Validator EachNameValue(Take take) {
    return CLI::Validator(
        [take](std::string& text) {
            try {
                take(NameValue(text));
            } catch (const CLI::ValidationError& e) {
                return std::string(e.what());
            }
            return std::string();
        },
        "");
}

// The launcher's variable NAME set to VALUE.
void ApplySetting(LaunchChoices& c, const std::string& name, const std::string& value) {
    bool* flags[] = {&c.NoEffectPictures, &c.NoRealtimeEffects, &c.SimpleMultiplier, &c.NoSE,
                     &c.NoBGM};
    const char* names[] = {"NoEffectPictures", "NoRealtimeEffects", "SimpleMultiplier", "NoSE",
                           "NoBGM"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (name != names[i]) continue;
        auto b = ParseBoolean(value);
        if (!b)
            throw CLI::ValidationError(name + " needs true, false or a number, not " +
                                       QuotedText(value));
        *flags[i] = *b;
        return;
    }
    throw CLI::ValidationError(
        "knows NoEffectPictures, NoRealtimeEffects, SimpleMultiplier, NoSE and NoBGM, not " +
        QuotedText(name));
}

CLI::Option* FileOption(CLI::App& app, const char* name, std::string& into, const char* what) {
    return app.add_option(name, into, what)->option_text("FILE")->type_name("FILE");
}

template <typename T>
CLI::Option* NumberOption(CLI::App& app, const char* name, T& into, long lo, long hi,
                          const char* what) {
    return app.add_option(name, into, what)
        ->transform(WholeNumber(lo, hi))
        ->option_text("N")
        ->type_name("N");
}

// The options of a plain run's start, which a replay brings itself.
std::vector<const CLI::Option*> AddStartOptions(CLI::App& app, Options& o) {
    std::vector<const CLI::Option*> start;
    start.push_back(
        app.add_option("--stage", o.stage, "the stage to start on (0, the title, unless given)")
            ->check(kStageId)
            ->option_text("ID")
            ->type_name("ID"));
    start.push_back(
        FileOption(app, "--input", o.input, "one line per pass: InputX InputY InputButtons"));
    start.push_back(FileOption(app, "--config", o.config,
                               "the settings file, read and written as the game treats its own"));
    start.push_back(
        app.add_option("--script", "the script of stage ID is read from FILE")
            ->check(EachNameValue([&o](const std::pair<std::string, std::string>& idFile) {
                std::string id = idFile.first;
                if (!WholeNumber(0, 32767)(id).empty())
                    throw CLI::ValidationError("needs a whole number from 0 to 32767, not " +
                                               QuotedText(idFile.first));
                o.scripts.emplace_back(std::stoi(id), idFile.second);
            }))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->option_text("ID=FILE")
            ->type_name("ID=FILE"));
    start.push_back(NumberOption(app, "--scale", o.scale, 1, 2, "1, or 2 for the 640x480 game")
                        ->option_text("1|2"));
    start.push_back(
        NumberOption(app, "--frameskip", o.frameSkip, 1, 2, "1, or 2 to draw every other pass")
            ->option_text("1|2"));
    start.push_back(
        app.add_option("--set", "one of the launcher's variables")
            ->check(EachNameValue([&o](const std::pair<std::string, std::string>& nameValue) {
                LaunchChoices ignored;
                ApplySetting(ignored, nameValue.first, nameValue.second);
                o.sets.push_back(nameValue);
            }))
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->option_text("NAME=VALUE")
            ->type_name("NAME=VALUE"));
    return start;
}

// What a run leaves behind, and how much of it runs.
void AddRunOptions(CLI::App& app, Options& o) {
    NumberOption(app, "--passes", o.passes, 1, 100000000,
                 "how many passes to run (a replay: all of them)")
        ->each([&o](const std::string&) { o.passesGiven = true; });
    FileOption(app, "--dump-json", o.dumpJson, "the state after the last pass, as JSON");
    FileOption(app, "--png", o.png, "the last picture");
    FileOption(app, "--sound-log", o.soundLog, "every sound request with its pass");
    app.add_option("--data", o.data, "the data folder")->option_text("DIR")->type_name("DIR");
    app.add_flag_callback(
        "--no-draw", [&o] { o.draw = false; }, "the state and sounds without a picture");
}

void AddReplayOptions(CLI::App& app, Options& o) {
    FileOption(app, "--replay", o.replay, "play a replay");
    app.add_option("--check", "compare a replay's checks and trace with this game")
        ->expected(0, 1)
        ->each([&o](const std::string& file) {
            if (!file.empty()) o.replay = file;
        })
        ->option_text("[FILE]")
        ->type_name("FILE");
    app.add_option("--frames", o.frames, "a replay's pictures into DIR")
        ->option_text("DIR")
        ->type_name("DIR");
    NumberOption(app, "--every", o.every, 1, 100000000, "with --frames: every Nth pass");
    NumberOption(app, "--max-passes", o.maxPasses, 1, 1000000000000000,
                 "a longer replay is refused");
    app.add_option("--regolden", o.regolden, "re-record the expected digests of replays")
        ->option_text("FILE...")
        ->type_name("FILE");
}

// What only the whole command line can say: options a replay sets itself, options that leave
// each other nothing to do.
void CheckTogether(const CLI::App& app, Options& o, const std::vector<const CLI::Option*>& start) {
    o.check = app.count("--check") > 0;
    for (const CLI::Option* given : app.parse_order())
        if (std::find(start.begin(), start.end(), given) != start.end()) {
            o.startOption = given->get_name();
            break;
        }
    if (!o.draw && !o.png.empty())
        throw CLI::ValidationError("--png needs the pictures that --no-draw leaves out");
    // A replay's checks and frames are made of its pictures.
    if (!o.draw && (!o.regolden.empty() || !o.replay.empty()))
        throw CLI::ValidationError("--no-draw is for plain runs: a replay checks its pictures");
    if (!o.regolden.empty() && (!o.startOption.empty() || !o.replay.empty()))
        throw CLI::ValidationError("--regolden takes only replay files (and --data)");
    if (!o.replay.empty() && !o.startOption.empty())
        throw CLI::ValidationError(o.startOption + " is set by the replay");
    if (o.check && o.replay.empty()) throw CLI::ValidationError("--check needs a replay file");
}

// The program's options, read into `o`.
void DescribeOptions(CLI::App& app, Options& o) {
    SetSynopsis(app, kSynopsis);
    app.description(kDescription);
    app.set_help_flag("-h,--help", "show this help and exit");
    std::vector<const CLI::Option*> start = AddStartOptions(app, o);
    AddRunOptions(app, o);
    AddReplayOptions(app, o);
    app.final_callback([&app, &o, start] { CheckTogether(app, o, start); });
}

// One field of an input line: a whole number within lo..hi.
struct InputField {
    const char* name;
    long lo, hi;
};
constexpr InputField kInputFields[] = {
    {"InputX", -1, 1}, {"InputY", -1, 1}, {"InputButtons", 0, 15}};

// One line of an input file: blank, or "InputX InputY InputButtons" separated by blanks.
InputRecord InputLine(std::string_view line, const std::string& place) {
    long values[3] = {};
    size_t at = 0, count = 0;
    auto skipBlanks = [&] {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    };
    for (skipBlanks(); at < line.size(); skipBlanks(), ++count) {
        size_t end = line.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = line.size();
        std::string_view text = line.substr(at, end - at);
        const std::string where = place + ", column " + std::to_string(at + 1) + ": ";
        if (count == 3) throw GameError(where + QuotedText(text) + " is one field too many");
        const InputField& f = kInputFields[count];
        long v = 0;
        auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || stop != text.data() + text.size() || v < f.lo || v > f.hi)
            throw GameError(where + QuotedText(text) + " is not " + f.name + " (a whole number " +
                            std::to_string(f.lo) + " to " + std::to_string(f.hi) + ")");
        values[count] = v;
        at = end;
    }
    if (count != 0 && count < 3)
        throw GameError(place + ", column " + std::to_string(line.size() + 1) + ": " +
                        kInputFields[count].name +
                        " is missing; a line is \"InputX InputY InputButtons\"");
    return {static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
            static_cast<int32_t>(values[2])};
}

// One line per pass, blank lines are no input; only the first `passes` lines are kept, but
// every line is checked.
std::vector<InputRecord> ReadInputs(const std::string& path, long passes) {
    std::vector<InputRecord> out;
    const std::string text = ReadFile(path, kInputFile);
    size_t from = 0;
    for (long number = 1; from < text.size(); ++number) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        InputRecord r = InputLine(line, ShownPath(path) + ", line " + std::to_string(number));
        if (number <= passes) out.push_back(r);
        from = end + 1;
    }
    return out;
}

// A script file as the game holds it: every line ending in CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out += line + "\r\n";
    }
    return out;
}

std::string DataFolder(const Options& o) {
    return o.data.empty() ? ToolDataFolder() : o.data;
}

// A game with headless services; the sound log, when asked for, goes straight to its file,
// which takes its place when the run has ended.
struct Headless {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    Game& g = *game;
    // Settings as the game treats its own file; without one, defaults and nothing written.
    HeadlessServicesOnDisk services;
    std::unique_ptr<SafeFileWriter> soundLog;
    Headless(const Options& o, const std::string& config) : services(g, config) {
        services.logSound = !o.soundLog.empty();
        services.keepFrame = !o.png.empty() || !o.frames.empty();
        if (o.soundLog.empty()) return;
        soundLog = std::make_unique<SafeFileWriter>(o.soundLog);
        services.soundSink = [this](const std::string& line) {
            soundLog->Append(line);
            soundLog->Append("\n");
        };
    }
};

// What a run leaves behind: the state, the last picture and the sound log, as asked.
void WriteOutputs(const Options& o, Headless& h) {
    if (!o.dumpJson.empty()) WriteFileSafely(o.dumpJson, DumpJson(h.g));
    if (!o.png.empty())
        SavePng(o.png, h.services.presented ? h.services.lastFrame : h.g.assets.canvas.surface);
    if (h.soundLog) h.soundLog->Commit();
}

int RunPlain(const Options& o) {
    Headless h(o, o.config);
    Game& g = h.g;
    g.services = &h.services;
    LaunchChoices choices{.GameScreenSize = o.scale, .FrameSkip = o.frameSkip};
    for (auto& [name, value] : o.sets) ApplySetting(choices, name, value);
    if (!o.input.empty()) h.services.inputs = ReadInputs(o.input, o.passes);
    // State only: the maps' pixels are not read, and a form without pixels takes every drawing
    // call as a no-op.
    auto font = StartGame(g, choices, {.data = DataFolder(o)},
                          o.draw ? MapPixels::Decoded : MapPixels::SizeOnly);
    if (!o.draw) g.assets.canvas.surface.Resize(0, 0);
    for (auto& [id, file] : o.scripts)
        g.assets.scripts[id] = {file, WithCrLf(ReadFile(file, kStageScriptFile))};
    g.play.StageId = o.stage;
    if (ActivateMainLoop(g) == PassResult::GoOn)
        for (long pass = 0; pass < o.passes; ++pass)
            if (RunPass(g) == PassResult::Ended) break;
    WriteOutputs(o, h);
    return 0;
}

// A replay played headless, with its start, its input and the machine's answers.
struct HeadlessReplay {
    Headless h;
    ReplaySession session;
    std::unique_ptr<Font> font;
    HeadlessReplay(const Options& o, const ReplayFile& file, ReplaySession::PlayOptions play)
        : h(o, ""), session(h.services, file, play) {
        h.g.services = &session;
        font = StartGame(h.g, session.PlayedChoices(), {.data = DataFolder(o)});
        session.Begin(h.g);
    }
};

void SaveFrame(const Options& o, const HeadlessReplay& r) {
    if (o.frames.empty() || r.session.Passes() % o.every != 0 || !r.h.services.presented) return;
    char name[32];
    std::snprintf(name, sizeof name, "/pass-%06lld.png",
                  static_cast<long long>(r.session.Passes()));
    SavePng(o.frames + name, r.h.services.lastFrame);
}

int RunReplay(const Options& o) {
    if (!o.frames.empty()) std::filesystem::create_directories(o.frames);
    ReplayFile file = ReadReplay(o.replay, {o.maxPasses, "--max-passes"});
    RequireThisVersion(file, o.replay);
    // A check that compares nothing must not pass for one that found everything alike.
    if (o.check && file.checks.empty() && file.trace.empty())
        throw GameError(o.replay + " holds no checks and no trace: there is nothing to check it "
                                   "against");
    HeadlessReplay r(o, file, {.compare = o.check});
    const long passes = o.passesGiven ? o.passes : static_cast<long>(file.passes);
    for (long pass = 0; pass < passes && !r.session.Finished(); ++pass) {
        if (!r.session.RunPasses(r.h.g, 1)) break;
        SaveFrame(o, r);
        if (o.check && r.session.FirstDifference()) break;
    }
    WriteOutputs(o, r.h);
    if (!o.check) return 0;
    if (const auto& d = r.session.FirstDifference()) {
        std::fprintf(stderr, "velnor-sim: %s: %s\n", ShownPath(o.replay).c_str(),
                     d->Describe().c_str());
        return 1;
    }
    std::printf("%s: %lld passes match (%zu checks%s)\n", o.replay.c_str(),
                static_cast<long long>(r.session.Passes()), file.checks.size(),
                file.trace.empty() ? "" : " and the trace");
    return 0;
}

// The screens that checks now fall on, where they differ from before.
std::string MovedChecks(const ReplayFile& before, const ReplayFile& after) {
    std::string moved;
    for (size_t i = 0; i < before.checks.size() && i < after.checks.size(); ++i)
        if (before.checks[i].screen != after.checks[i].screen)
            moved += " pass " + std::to_string(after.checks[i].pass) + " now " +
                     after.checks[i].screen + " (was " + before.checks[i].screen + ");";
    return moved;
}

// Runs a replay as this program plays it and writes its expectations back.
void Regolden(const Options& o, const std::string& path) {
    ReplayFile file = ReadReplay(path, {o.maxPasses, "--max-passes"});
    HeadlessReplay r(o, file, {.compare = true, .keepActual = true});
    r.session.RunPasses(r.h.g, file.passes);
    if (r.session.Passes() != file.passes)
        throw GameError(ShownPath(path) + ": the game now ends at pass " +
                        std::to_string(r.session.Passes()) + " of " + std::to_string(file.passes) +
                        "; record the scenario again");
    ReplayFile after = r.session.Rerecorded();
    const auto& d = r.session.FirstDifference();
    if (!d && file.program == after.program) {
        std::printf("%s: unchanged\n", path.c_str());
        return;
    }
    WriteReplay(path, after);
    std::string moved = MovedChecks(file, after);
    std::printf("%s: %s%s%s\n", path.c_str(),
                d ? ("first change: " + d->Describe()).c_str() : "unchanged but for the version",
                moved.empty() ? "" : "; checks on other screens:", moved.c_str());
}

int RunRegolden(const Options& o) {
    // Every replay gets its turn; one that cannot be re-recorded is told and leaves the rest.
    int status = 0;
    for (const std::string& path : o.regolden) {
        try {
            Regolden(o, path);
        } catch (const GameError& e) {
            std::fprintf(stderr, "velnor-sim: %s\n", e.what());
            status = 1;
        }
    }
    return status;
}

int Run(const Options& o) {
    if (!o.regolden.empty()) return RunRegolden(o);
    if (!o.replay.empty()) return RunReplay(o);
    return RunPlain(o);
}

} // namespace

int main(int argc, char** argv) {
    // Stopped from outside in the middle of a long run, it leaves no temporary behind.
    RemoveTemporariesOnSignals({SIGINT, SIGTERM, SIGHUP});
    Options o;
    CLI::App app;
    DescribeOptions(app, o);
    return RunProgram("velnor-sim", app, argc, argv, 1, [&] { return Run(o); });
}
