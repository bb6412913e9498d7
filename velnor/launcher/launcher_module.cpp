// Opening the launcher: its dialog is loaded from the module beside the program when needed.
#include "launcher/launcher_gtk.h"

#include "common/errors.h"
#include "platform/data_files.h"

#include <dlfcn.h>

#include <string>

namespace velnor {

LauncherExit RunLauncherDialog(LauncherModel& model, const std::string& localeFolder,
                               const std::string& iconPath) {
    const std::string path = ProgramFolder() + "/" + kLauncherModule;
    // Loaded for good: a toolkit does not take being unloaded well.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) throw GameError(std::string("cannot open the launcher: ") + dlerror());
    auto* dialog = reinterpret_cast<decltype(&velnor_launcher_dialog)>(
        dlsym(module, "velnor_launcher_dialog"));
    if (!dialog) throw GameError(std::string("cannot open the launcher: ") + dlerror());
    return dialog(model, localeFolder.c_str(), iconPath.c_str());
}

} // namespace velnor
