// Replay files on disk: read, written, and the place where the last game is kept.
#include "platform/replay_files.h"

#include "platform/data_files.h"
#include "platform/safe_file.h"

namespace velnor {

ReplayFile ReadReplay(const std::string& path) {
    return ParseReplay(ReadFile(path, kReplayFile), path);
}

void WriteReplay(const std::string& path, const ReplayFile& r) {
    WriteFileSafely(path, FormatReplay(r));
}

std::string LastReplayPath() {
    return XdgFilePath("XDG_DATA_HOME", ".local/share", "velnor/replays/last.rep");
}

} // namespace velnor
