// Replay files on disk: read, written, and the place where the last game is kept.
#include "platform/replay_files.h"

#include "platform/data_files.h"
#include "platform/safe_file.h"

namespace velnor {

ReplayFile ReadReplay(const std::string& path, const PassBound& bound) {
    // Mapped, not read: the pages parsed are all the file takes, and none before its length
    // is known to be within the bound.
    auto [bytes, keep] = MapFile(path, kReplayFile);
    return ParseReplay(bytes, path, bound);
}

void WriteReplay(const std::string& path, const ReplayFile& r) {
    WriteFileSafely(path, FormatReplay(r));
}

std::string LastReplayPath() {
    return XdgFilePath("XDG_DATA_HOME", ".local/share", "velnor/replays/last.rep");
}

} // namespace velnor
