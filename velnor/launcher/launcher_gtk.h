// The launcher dialog in GTK 3: shows the launcher model and says how the player left it. The
// dialog is a module of its own, loaded when the launcher opens: a game started without the
// launcher never maps the toolkit.
#pragma once

#include "launcher_model.h"

namespace velnor {

enum class LauncherExit {
    Start,  // S T A R T !
    Quit,   // 終　了
    Closed, // the dialog's window was closed
};

// Shows the dialog until the player leaves it; every click goes through the model's rules.
// Saves nothing itself. No display to show it on is a GameError. The dialog is gone and its
// events are run when this returns, so SDL can take over the display.
LauncherExit RunLauncherDialog(LauncherModel& model);

// The module's file beside the program, and its entry, which is RunLauncherDialog.
inline constexpr const char* kLauncherModule = "velnor-launcher.so";
extern "C" LauncherExit velnor_launcher_dialog(LauncherModel& model);

} // namespace velnor
