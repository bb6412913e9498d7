// Where the game's files are and loading them into the Game.
#include "data_files.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "png_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velnor {

std::string ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw GameError("cannot find the program's own folder: " + ec.message());
    return exe.parent_path().string();
}

std::string SettingsFallbackPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/velnor/config.cfg";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.config/velnor/config.cfg";
    return "";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw GameError("cannot read " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

constexpr const char* kRebuild = " (rebuild the game with make to restore its data)";

// A picture of the expected width and at least the expected height.
Surface LoadPicture(const std::string& path, int width, int minHeight) {
    Surface s = LoadPng(path);
    if (s.Width() != width || s.Height() < minHeight)
        throw GameError(path + " is " + std::to_string(s.Width()) + "x" +
                        std::to_string(s.Height()) + " pixels where " + std::to_string(width) +
                        "x" + std::to_string(minHeight) + " are needed" + kRebuild);
    return s;
}

// Every error about the game's own data says how to get it back.
[[noreturn]] void RethrowWithRebuildHint(const GameError& e) {
    std::string what = e.what();
    if (what.find(kRebuild) == std::string::npos) what += kRebuild;
    throw GameError(what);
}

} // namespace

void LoadGameData(Game& g, const std::string& dataDir) {
    try {
        g.chip = LoadPicture(dataDir + "/chip.png", 1280, 1024);
        g.msk = LoadPicture(dataDir + "/msk.png", 1280, 1024);
        for (int stage : {0, 1, 99}) {
            std::string number = FormatDigits(stage, 2);
            g.maps[stage] = LoadPicture(dataDir + "/map" + number + ".png", 320, 240);
            std::string name = "stage" + number + ".txt";
            g.scripts[stage] = {name, ReadFile(dataDir + "/" + name)};
        }
    } catch (const GameError& e) {
        RethrowWithRebuildHint(e);
    }
}

Surface LoadBackdrop(const std::string& dataDir) {
    try {
        return LoadPicture(dataDir + "/backdrop.png", 640, 480);
    } catch (const GameError& e) {
        RethrowWithRebuildHint(e);
    }
}

} // namespace velnor
