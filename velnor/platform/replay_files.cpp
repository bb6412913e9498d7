// Replay files on disk: read, written, and the place where the last game is kept.
#include "platform/replay_files.h"

#include "core/errors.h"
#include "platform/data_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace velnor {

ReplayFile ReadReplay(const std::string& path) {
    return ParseReplay(ReadFile(path, kReplayFile), path);
}

void WriteReplay(const std::string& path, const ReplayFile& r) {
    namespace fs = std::filesystem;
    std::string text = FormatReplay(r);
    fs::path target(path);
    fs::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw GameError("cannot write " + temporary.string() + ": " + std::strerror(errno));
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw GameError("cannot write " + path + ": " + ec.message());
    }
}

std::string LastReplayPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/velnor/replays/last.rep";
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::string(home) + "/.local/share/velnor/replays/last.rep";
    return "";
}

} // namespace velnor
