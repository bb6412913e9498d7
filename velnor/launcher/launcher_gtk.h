// The launcher dialog in GTK 3: shows the launcher model and says how the player left it. The
// dialog is a module of its own, loaded when the launcher opens: a game started without the
// launcher never maps the toolkit.
#pragma once

#include "launcher_model.h"

#include <string>

namespace velnor {

enum class LauncherExit {
    Start,  // S T A R T !
    Quit,   // Quit (終　了)
    Closed, // the dialog's window was closed
};

// The dialog speaks the desktop's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) with the
// translations of localeFolder; English where there is none. A setting that is not UTF-8
// text is removed from the environment, as one the system cannot use.
void SetUpLauncherLanguage(const std::string& localeFolder);
// Shows the dialog until the player leaves it; every click goes through the model's rules.
// Saves nothing itself. No display to show it on is a GameError. The dialog is gone and its
// events are run when this returns, so SDL can take over the display. The picture at iconPath
// (when there is one) is the dialog's icon at every size a task list asks for.
LauncherExit ShowLauncherDialog(LauncherModel& model, const std::string& iconPath = "");

// The same from the module beside the program, loaded now: the language set up from
// localeFolder, then the dialog.
LauncherExit RunLauncherDialog(LauncherModel& model, const std::string& localeFolder,
                               const std::string& iconPath);

// The module's file beside the program, and its entry.
inline constexpr const char* kLauncherModule = "velnor-launcher.so";
extern "C" LauncherExit velnor_launcher_dialog(LauncherModel& model, const char* localeFolder,
                                               const char* iconPath);

} // namespace velnor
