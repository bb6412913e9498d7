// Replay files on disk: read, written, and the place where the last game is kept.
#pragma once

#include "replay/replay_file.h"

#include <string>

namespace velnor {

// Refused in one line, before it is read whole, when it runs longer than bound.most passes.
ReplayFile ReadReplay(const std::string& path, const PassBound& bound = {});
// Written by the one writer: a failed write leaves the old file as it was.
void WriteReplay(const std::string& path, const ReplayFile& r);
// $XDG_DATA_HOME/velnor/replays/last.rep, else ~/.local/share/velnor/replays/last.rep; empty
// when neither folder is known.
std::string LastReplayPath();

} // namespace velnor
