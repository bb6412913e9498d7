// velnor-sim: runs passes of the real main loop with no window, no sound and no waiting.
#include "core/errors.h"
#include "core/numbers.h"
#include "core/text_fields.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "game/state_dump.h"
#include "platform/data_files.h"
#include "platform/png_file.h"
#include "platform/program_main.h"
#include "platform/start_game.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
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
    "                  [--no-draw]\n";

struct Options {
    std::string stage = "0";
    long passes = 1;
    std::string input, config, dumpJson, png, soundLog, data;
    std::vector<std::pair<int, std::string>> scripts;
    std::vector<std::pair<std::string, std::string>> sets;
    int scale = 1, frameSkip = 1;
    bool draw = true;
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

std::pair<std::string, std::string> NameValue(const std::string& option, const std::string& s) {
    size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0)
        Usage(option + " needs NAME=VALUE, not " + QuotedText(s));
    return {s.substr(0, eq), s.substr(eq + 1)};
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (a == "--no-draw") {
            o.draw = false;
            continue;
        }
        if (i + 1 >= argc) Usage("missing value after " + a);
        std::string v = argv[++i];
        if (a == "--stage")
            o.stage = v;
        else if (a == "--passes")
            o.passes = WholeNumber(a, v, 1, 100000000);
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
        InputRecord r = InputLine(line, path + ", line " + std::to_string(number));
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

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) throw GameError("cannot write " + path);
}

std::string DataFolder(const Options& o) {
    if (!o.data.empty()) return o.data;
    std::string here = ProgramFolder();
    for (std::string dir : {here + "/dist/data", here + "/data"})
        if (std::filesystem::exists(dir + "/chip.png")) return dir;
    throw GameError("cannot find the game's data next to " + here + " (use --data DIR)");
}

int Run(int argc, char** argv) {
    Options o = ParseOptions(argc, argv);
    auto game = std::make_unique<Game>();
    Game& g = *game;
    HeadlessServices services(g);
    g.services = &services;
    LaunchChoices choices{.GameScreenSize = o.scale, .FrameSkip = o.frameSkip};
    for (auto& [name, value] : o.sets) ApplySetting(choices, name, value);
    if (!o.input.empty()) services.inputs = ReadInputs(o.input, o.passes);
    std::ofstream soundLog;
    if (!o.soundLog.empty()) {
        soundLog.open(o.soundLog, std::ios::binary);
        if (!soundLog) throw GameError("cannot write " + o.soundLog);
    }
    services.soundSink = [&soundLog](const std::string& line) {
        if (soundLog.is_open()) soundLog << line << '\n';
    };
    // Settings as the game treats its own file; without one, defaults and nothing written.
    auto font = StartGame(g, choices, {.data = DataFolder(o), .settings = o.config});
    // State only: a form without pixels takes every drawing call as a no-op.
    if (!o.draw) g.canvas.surface.Resize(0, 0);
    services.keepFrames = !o.png.empty();
    for (auto& [id, file] : o.scripts)
        g.scripts[id] = {file, WithCrLf(ReadFile(file, kStageScriptFile))};
    g.StageId = o.stage;
    try {
        ActivateMainLoop(g);
        for (long pass = 0; pass < o.passes; ++pass) RunPass(g);
    } catch (const ProgramEnded&) {
    }

    if (!o.dumpJson.empty()) WriteText(o.dumpJson, DumpJson(g));
    if (!o.png.empty()) SavePng(o.png, services.presented ? services.lastFrame : g.canvas.surface);
    if (soundLog.is_open() && !soundLog.flush()) throw GameError("cannot write " + o.soundLog);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram("velnor-sim", [&] { return Run(argc, argv); });
}
