// Starting helper programs without waiting for them, and collecting them when they end.
#include "process.h"

#include "common/shown_text.h"

#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>

// The process's own environment, a null-ended array of "NAME=value" texts that MergedEnvironment
// copies from.
extern char** environ;

namespace velnor {

namespace {

// The caller's environment with env laid over it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& env) {
    std::vector<std::string> out;
    // The name keeps its '=', so an env entry "LANG=C" replaces "LANG=en_US" but not
    // "LANGUAGE=en": "LANGUAGE=" does not start with "LANG=".
    auto overridden = [&env](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(env.begin(), env.end(),
                           [&name](const std::string& e) { return e.starts_with(name); });
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) out.emplace_back(*e);
    // The given settings go after the kept ones, so each replaced variable appears once, with its
    // new value.
    out.insert(out.end(), env.begin(), env.end());
    return out;
}

// The pointers point into texts, so texts must stay alive and unresized until the spawn; the final
// null ends argv or envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

ChildProcesses::~ChildProcesses() {
    CollectEnded();
}

pid_t ChildProcesses::Start(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env) {
    std::vector<std::string> argTexts{program};
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = MergedEnvironment(env);
    std::vector<char*> argv = Pointers(argTexts), envp = Pointers(envTexts);

    // Only the standard streams go to the child: it must not hold the game's sockets open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number rather than setting errno.
    if (err != 0)
        throw std::system_error(err, std::generic_category(), "cannot start " + ShownPath(program));
    running_.push_back(pid);
    return pid;
}

void ChildProcesses::CollectEnded() {
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // A result of 0 means still running, so the pid stays; ECHILD means it is no longer ours
        // to wait for, so it is dropped too.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

} // namespace velnor
