// velnor-sim: runs passes of the real main loop with no window, no sound and no waiting.
#include "common/errors.h"
#include "core/numbers.h"
#include "core/text_fields.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "replay/replay_session.h"
#include "replay/state_dump.h"
#include "platform/data_files.h"
#include "platform/png_file.h"
#include "platform/program_main.h"
#include "platform/replay_files.h"
#include "platform/safe_file.h"
#include "platform/settings_store.h"
#include "platform/start_game.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace velnor;

namespace {

const char* kUsage =
    "usage: velnor-sim [--stage ID] [--passes N] [--input FILE] [--config FILE]\n"
    "                  [--script ID=FILE]...\n"
    "                  [--scale 1|2] [--frameskip 1|2] [--set NAME=VALUE]...\n"
    "                  [--dump-json FILE] [--png FILE] [--sound-log FILE] [--data DIR]\n"
    "                  [--no-draw]\n"
    "       velnor-sim --replay FILE [--check] [--passes N] [--frames DIR [--every N]]\n"
    "                  [--dump-json FILE] [--png FILE] [--sound-log FILE] [--data DIR]\n"
    "                  [--max-passes N]\n"
    "       velnor-sim --check FILE [--data DIR] [--max-passes N]\n"
    "       velnor-sim --regolden FILE... [--data DIR] [--max-passes N]\n"
    "A replay longer than a day of play (5270400 passes) is refused unless --max-passes\n"
    "allows it.\n";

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
    // Options that a replay sets itself.
    std::vector<std::string> startOptions;
};

[[noreturn]] void Usage(const std::string& why) {
    throw GameError(why + " (velnor-sim --help lists the options)");
}

// Checked against the range before it is converted: no text can overflow the conversion.
long WholeNumber(const std::string& option, const std::string& text, long lo, long hi) {
    auto v = ParseNumber(text);
    if (!v || !(*v >= static_cast<double>(lo) && *v <= static_cast<double>(hi)) ||
        *v != std::floor(*v))
        Usage(option + " needs a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi) + ", not " + QuotedText(text));
    return static_cast<long>(*v);
}

// A stage id as the game reads it (a number within 32 bits), kept as written.
std::string StageId(const std::string& option, const std::string& text) {
    auto v = ParseNumber(text);
    if (!v || !(*v > -2147483648.5 && *v < 2147483647.5))
        Usage(option + " needs a stage number, not " + QuotedText(text));
    return text;
}

std::pair<std::string, std::string> NameValue(const std::string& option, const std::string& s) {
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0)
        Usage(option + " needs NAME=VALUE, not " + QuotedText(s));
    return {s.substr(0, eq), s.substr(eq + 1)};
}

// The options of a plain run's start; a replay brings its own.
bool IsStartOption(const std::string& a) {
    return a == "--stage" || a == "--input" || a == "--config" || a == "--scale" ||
           a == "--frameskip" || a == "--set" || a == "--script";
}

void TakeValue(Options& o, const std::string& a, const std::string& v) {
    if (a == "--stage")
        o.stage = StageId(a, v);
    else if (a == "--passes") {
        o.passes = WholeNumber(a, v, 1, 100000000);
        o.passesGiven = true;
    } else if (a == "--replay")
        o.replay = v;
    else if (a == "--check") {
        o.replay = v;
        o.check = true;
    } else if (a == "--frames")
        o.frames = v;
    else if (a == "--every")
        o.every = WholeNumber(a, v, 1, 100000000);
    else if (a == "--max-passes")
        o.maxPasses = WholeNumber(a, v, 1, 1000000000000000);
    else if (a == "--input")
        o.input = v;
    else if (a == "--config")
        o.config = v;
    else if (a == "--scale")
        o.scale = static_cast<int>(WholeNumber(a, v, 1, 2));
    else if (a == "--frameskip")
        o.frameSkip = static_cast<int>(WholeNumber(a, v, 1, 2));
    else if (a == "--dump-json")
        o.dumpJson = v;
    else if (a == "--png")
        o.png = v;
    else if (a == "--sound-log")
        o.soundLog = v;
    else if (a == "--data")
        o.data = v;
    else if (a == "--set")
        o.sets.push_back(NameValue(a, v));
    else if (a == "--script") {
        auto [id, file] = NameValue(a, v);
        o.scripts.emplace_back(static_cast<int>(WholeNumber(a, id, 0, 32767)), file);
    } else
        Usage("unknown option " + QuotedText(a));
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (a == "--check" && (i + 1 >= argc || std::string(argv[i + 1]).starts_with("--"))) {
            o.check = true;
            continue;
        }
        if (a == "--no-draw") {
            o.draw = false;
            continue;
        }
        if (a == "--regolden") {
            while (i + 1 < argc && !std::string(argv[i + 1]).starts_with("--"))
                o.regolden.push_back(argv[++i]);
            if (o.regolden.empty()) Usage("--regolden needs the replay files to re-record");
            continue;
        }
        if (i + 1 >= argc) Usage("missing value after " + ShownPath(a));
        std::string v = argv[++i];
        if (IsStartOption(a)) o.startOptions.push_back(a);
        TakeValue(o, a, v);
    }
    if (!o.draw && !o.png.empty()) Usage("--png needs the pictures that --no-draw leaves out");
    return o;
}

void ApplySetting(LaunchChoices& c, const std::string& name, const std::string& value) {
    bool* flags[] = {&c.NoEffectPictures, &c.NoRealtimeEffects, &c.SimpleMultiplier, &c.NoSE,
                     &c.NoBGM};
    const char* names[] = {"NoEffectPictures", "NoRealtimeEffects", "SimpleMultiplier", "NoSE",
                           "NoBGM"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (name != names[i]) continue;
        auto b = ParseBoolean(value);
        if (!b) Usage("--set " + name + " needs true, false or a number, not " + QuotedText(value));
        *flags[i] = *b;
        return;
    }
    Usage("--set knows NoEffectPictures, NoRealtimeEffects, SimpleMultiplier, NoSE and NoBGM, "
          "not " +
          QuotedText(name));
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
        SavePng(o.png, h.services.presented ? h.services.lastFrame : h.g.canvas.surface);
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
    if (!o.draw) g.canvas.surface.Resize(0, 0);
    for (auto& [id, file] : o.scripts)
        g.scripts[id] = {file, WithCrLf(ReadFile(file, kStageScriptFile))};
    g.StageId = o.stage;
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
    if (!o.startOptions.empty()) Usage(o.startOptions[0] + " is set by the replay");
    if (!o.frames.empty()) std::filesystem::create_directories(o.frames);
    ReplayFile file = ReadReplay(o.replay, {o.maxPasses, "--max-passes"});
    RequireThisVersion(file, o.replay);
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
    if (!o.startOptions.empty() || !o.replay.empty())
        Usage("--regolden takes only replay files (and --data)");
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

int Run(int argc, char** argv) {
    Options o = ParseOptions(argc, argv);
    // A replay's checks and frames are made of its pictures.
    if (!o.draw && (!o.regolden.empty() || !o.replay.empty()))
        Usage("--no-draw is for plain runs: a replay checks its pictures");
    if (!o.regolden.empty()) return RunRegolden(o);
    if (!o.replay.empty()) return RunReplay(o);
    if (o.check) Usage("--check needs a replay file");
    return RunPlain(o);
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram("velnor-sim", [&] { return Run(argc, argv); });
}
