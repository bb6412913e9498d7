// Starting helper programs without waiting for them, and collecting them when they end.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace velnor {

// The programs this process started. Each runs with the caller's environment plus the given
// settings, and only the standard streams open. Ended ones are collected, so none is left
// behind as a zombie.
class ChildProcesses {
  public:
    ChildProcesses() = default;
    // Collects those that have ended; the rest run on by themselves.
    ~ChildProcesses();
    ChildProcesses(const ChildProcesses&) = delete;
    ChildProcesses& operator=(const ChildProcesses&) = delete;

    // Starts program with args (argv[1..]) and env ("NAME=value", replacing a variable of the
    // same name). Does not wait. Throws std::system_error naming the program when it cannot.
    pid_t Start(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& env);
    // Collects every child that has ended, without waiting for the others.
    void CollectEnded();
    // Children started and not yet collected.
    const std::vector<pid_t>& Running() const { return running_; }

  private:
    std::vector<pid_t> running_;
};

} // namespace velnor
