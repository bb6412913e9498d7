// Where the programs find their files. A build keeps the whole run tree in one folder: the
// game, data/, and brumo/ with the channel program and its sounds. Installed, the programs are
// under <prefix>/lib/games/velnor and everything else under <prefix>/share/games/velnor, in the
// same shape (data/, brumo/).
#pragma once

#include <filesystem>
#include <string>

namespace velnor {

// The folder that holds probe (a name inside it) for a program living in folder: folder itself
// when probe is there, as in a build; else, when folder lies in an installed program tree, the
// same place in the installed data tree; else folder, so that what is missing is named there.
// A trailing slash on folder is kept.
inline std::string DataFolderFor(const std::string& folder, const std::string& probe) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::path(folder) / probe, ec)) return folder;
    const std::string programs = "/lib/games/velnor", data = "/share/games/velnor";
    const size_t at = folder.rfind(programs);
    const size_t after = at == std::string::npos ? at : at + programs.size();
    if (at == std::string::npos || (after < folder.size() && folder[after] != '/')) return folder;
    std::string installed = folder.substr(0, at) + data + folder.substr(after);
    return fs::exists(fs::path(installed) / probe, ec) ? installed : folder;
}

} // namespace velnor
